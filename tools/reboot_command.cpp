#include <iostream>

#include "tools/machine_boot.h"
#include "tools/machine_commands.h"
#include "tools/tool_error.h"

namespace qvn::tools {

int RebootCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) throw ToolError("usage: qvn-machine reboot DIR");
  std::cout << "[machine] boot: " << BootMachine(MachineDir(args[0])) << std::endl;
  return kExitOk;
}

}  // namespace qvn::tools
