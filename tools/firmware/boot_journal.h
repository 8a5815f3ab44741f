// SPDX-License-Identifier: MIT
// DIR/boot-journal.json: the outcome of a boot's flasher run, written before any of it is stored,
// so that a boot cut short is finished from it instead of running the flasher again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "machine/machine_dir.h"
#include "support/result.h"
#include "tools/firmware/flash_history.h"

namespace qvn::tools {

struct BootJournal {
  std::optional<std::string> flashedVersion;  // the QVN's new version, when it was written
  std::string recordHex;                      // QvnFlasherResult's sixteen bytes in hex
  std::optional<std::size_t> flasherBoots;    // flasher-boots.json's new count, when it counts
  std::string description;                    // one readable line
  std::optional<FlashHistoryEntry> history;   // the boot's history entry, appended once

  bool operator==(const BootJournal&) const = default;
};

// nullopt without the file; the line naming the file when it is not a boot journal.
Result<std::optional<BootJournal>> ReadBootJournal(const machine::MachineDir& machine);
Status WriteBootJournal(const machine::MachineDir& machine, const BootJournal& journal);

}  // namespace qvn::tools
