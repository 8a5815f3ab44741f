// SPDX-License-Identifier: MIT
// The machine's state as `qvn-machine show` and the journey report present it: each part read on
// its own, so a damaged state file is shown as damaged and the rest is still read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "machine/login_item_list.h"
#include "machine/machine_dir.h"
#include "support/result.h"
#include "tools/firmware/boot_target.h"

namespace qvn::tools {

struct MachineState {
  std::string model;
  std::string os;
  std::string qvnVersion;  // "none" when the QVN service has no version
  std::string lastFlash;   // the record's fields and meaning, or "none"
  // The record decoded: "none", "success", "aborted", "error line N" or "unreadable"; the InWords
  // forms, for a person to read, say "interrupted" where these say "aborted".
  std::string lastFlashOutcome;
  std::string lastFlashOutcomeInWords;
  std::vector<machine::LoginItem> loginItems;
  std::optional<std::string> loginItemsDamaged;  // why the list cannot be read
  std::optional<BootTarget> bootTarget;
  std::optional<std::string> bootTargetDamaged;  // set when the file is there but unusable
  std::string powerRequest;                      // "restart (by event)", "none", or damaged
  std::string flasherPlan;
  std::string flasherPlanInWords;
  std::string flasherBoots;
};

// Fails only when machine.json itself cannot be used.
Result<MachineState> ReadMachineState(const machine::MachineDir& machine);

}  // namespace qvn::tools
