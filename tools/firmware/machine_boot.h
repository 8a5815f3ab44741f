// SPDX-License-Identifier: MIT
// One boot of the simulated machine: the firmware runs the flasher when bootmark has staged a
// target, stores its result, and clears the boot target and the power request. A boot killed at
// any point is finished by the next one, and the flasher never runs twice for one staging
// (docs/machine-directory.md, "The boot's order").
#pragma once

#include <optional>
#include <string>

#include "machine/machine_dir.h"
#include "support/result.h"
#include "tools/flash_screen/flash_plan.h"

namespace qvn::tools {

// Boots once and answers one readable line saying what happened; a flash is shown on show's
// screen before its result is stored; fails when the machine cannot be used. It starts no login
// items.
Result<std::string> BootMachine(const machine::MachineDir& machine, const FlashShow& show = {});

// True when a boot was cut short and is still to be finished.
bool BootWasCutShort(const machine::MachineDir& machine);
// The QVN's version before the flash of a boot cut short after it journaled, when the journal says:
// machine.json may hold the new version already.
std::optional<std::string> VersionBeforeCutShortBoot(const machine::MachineDir& machine);

// Finishes a boot that was cut short, if there is one, and answers what it did. loaded is
// machine.json as the caller loaded it; it takes what the finished boot stores there.
Result<std::optional<std::string>> FinishInterruptedBoot(const machine::MachineDir& machine,
                                                         machine::LoadedMachine& loaded);

}  // namespace qvn::tools
