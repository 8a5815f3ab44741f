/*
 * Carries out one boot from the command line: it settles the arguments and the flash presentation,
 * then locks the machine, boots it and prints the outcome as one line.
 */
#include <iostream>
#include <string>

#include "support/message_line.h"
#include "tools/flash_presentation.h"
#include "tools/machine_boot.h"
#include "tools/machine_command_line.h"
#include "tools/machine_commands.h"
#include "tools/machine_hold.h"
#include "tools/tool_error.h"

namespace qvn::tools {

int RebootCommand(const std::vector<std::string>& args) {
  const CommandArguments read = ReadCommandArguments("reboot", args);
  std::optional<int> seconds;
  if (const auto value = read.Value("--flash-seconds")) seconds = ParseFlashSeconds(*value);
  const FlashPresentation presentation = ChooseFlashPresentation(seconds);
  // The lock needs a name: an unnamed temporary would be destroyed at the end of this statement,
  // before BootMachine runs.
  const machine::MachineLock held = HoldMachine(read.dir, machine::LockMode::kExclusive,
                                                "qvn-machine reboot", read.Has("--wait"));
  const std::string outcome =
      BootMachine(MachineDir(read.dir), presentation.show());  // its error comes before any output
  std::cout << "[machine] " << MessageLine("boot: " + outcome) << std::endl;
  return kExitOk;
}

}  // namespace qvn::tools
