// SPDX-License-Identifier: MIT
// The EFI flasher as the simulated firmware runs it at boot: it checks what bootmark staged, then
// writes the QVN and leaves its result record, or leaves a failure record, as machine.json's
// "flasher" plan says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine_config.h"
#include "support/qvn_updater_result.h"
#include "tools/firmware/boot_target.h"

namespace qvn::tools {

// The plan's entry for the flasher's run number run (counted from 0): one entry per run, the last
// one repeated; an empty plan flashes successfully.
machine::FlasherOutcome EntryForRun(const std::vector<machine::FlasherOutcome>& plan,
                                    std::size_t run);

// The payload's version when the flasher can use the staged target, else why it cannot.
struct StagedPayload {
  std::optional<std::string> version;
  std::string problem;
  bool signatureRefused = false;  // the problem is the payload's signature
};

struct FlashReport {
  std::optional<std::string> flashedVersion;  // the QVN's new version, when it was written
  QVNUpdaterResult record;                    // what the flasher stores as QvnFlasherResult
  std::string description;                    // one readable line
  StagedPayload staged;                       // what the flasher's check found
};

// The keys the machine's firmware trusts (machine.json's "firmware_keys"); nullopt: it holds none
// and checks no signature.
using TrustedKeys = std::optional<machine::FirmwareKeys>;

// Reads the staged files; the payload through to its end, a chunk at a time, and once more for its
// signature when the firmware holds keys (the signature opened with root).
StagedPayload CheckStagedTarget(const posix::Root& root, const BootTarget& target,
                                const TrustedKeys& keys = std::nullopt);

// One run of the flasher. An unusable target (missing file, damaged payload header, options that do
// not name the payload variable, a payload whose signature the keys do not accept) leaves a
// load-error record at the resources line and writes nothing.
FlashReport RunFlasher(const posix::Root& root, const BootTarget& target,
                       const machine::FlasherOutcome& entry,
                       const TrustedKeys& keys = std::nullopt);

}  // namespace qvn::tools
