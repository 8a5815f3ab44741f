// SPDX-License-Identifier: MIT
#include <iostream>
#include <string>

#include "support/exit_status.h"
#include "support/message_line.h"
#include "tools/commands/machine_command_line.h"
#include "tools/commands/machine_commands.h"
#include "tools/commands/machine_hold.h"
#include "tools/firmware/machine_boot.h"
#include "tools/flash_screen/flash_presentation.h"

namespace qvn::tools {

// Boots the machine once under an exclusive hold and prints the outcome. The flash seconds are
// parsed and the presentation chosen before the lock is asked for, so a bad value is answered
// without waiting for another program.
Result<int> RebootCommand(const CommandArguments& read) {
  const auto seconds = ParseFlashSeconds(read.Value("--flash-seconds"));
  if (!seconds) return seconds.error();
  const FlashPresentation presentation = ChooseFlashPresentation(*seconds);
  // A folder without a machine passes this with an empty lock, so BootMachine has to answer for
  // it.
  const auto held = HoldMachine(read.dir, machine::LockMode::kExclusive, "qvn-machine reboot",
                                read.Has("--wait"));
  if (!held) return held.error();
  // Its error comes before any output.
  const auto outcome = BootMachine(machine::MachineDir(read.dir), presentation.show());
  if (!outcome) return outcome.error();
  std::cout << "[machine] " << MessageLine("boot: " + *outcome) << std::endl;
  return kExitOk;
}

}  // namespace qvn::tools
