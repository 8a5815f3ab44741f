#include <iostream>
#include <string>

#include "tools/machine_boot.h"
#include "tools/machine_commands.h"
#include "tools/tool_error.h"

namespace qvn::tools {

int RebootCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) throw ToolError("usage: qvn-machine reboot DIR");
  const std::string outcome =
      BootMachine(MachineDir(args[0]));  // its error comes before any output
  std::cout << "[machine] boot: " << outcome << std::endl;
  return kExitOk;
}

}  // namespace qvn::tools
