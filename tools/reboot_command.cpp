#include <iostream>
#include <string>

#include "tools/flash_presentation.h"
#include "tools/machine_boot.h"
#include "tools/machine_commands.h"
#include "tools/machine_hold.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

const char kUsage[] = "usage: qvn-machine reboot DIR [--flash-seconds N]";

}  // namespace

int RebootCommand(const std::vector<std::string>& args) {
  std::optional<int> seconds;
  if (args.size() == 3 && args[1] == "--flash-seconds")
    seconds = ParseFlashSeconds(args[2]);
  else if (args.size() != 1)
    throw ToolError(kUsage);
  const FlashPresentation presentation = ChooseFlashPresentation(seconds);
  const sim::MachineLock held =
      HoldMachine(args[0], sim::LockMode::kExclusive, "qvn-machine reboot");
  const std::string outcome =
      BootMachine(MachineDir(args[0]), presentation.show());  // its error comes before any output
  std::cout << "[machine] boot: " << outcome << std::endl;
  return kExitOk;
}

}  // namespace qvn::tools
