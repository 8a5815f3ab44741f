/*
 * Carries out "shutdown -r now" and "shutdown -h now" by leaving a restart or shutdown request in
 * the machine that the environment names.
 */
#include "tools/machine_dir.h"
#include "tools/machine_tools.h"
#include "tools/power_request.h"
#include "tools/tool_error.h"

namespace qvn::tools {

int RunShutdown(const std::vector<std::string>& args) {
  const MachineDir machine = MachineFromEnvironment();
  LoadMachine(machine);
  // The count is tested first, so args is indexed only when both words are there.
  const bool now = args.size() == 2 && args[1] == "now";
  if (!now || (args[0] != "-r" && args[0] != "-h"))
    throw ToolError("usage: shutdown -r now | shutdown -h now");
  WritePowerRequest(machine, {args[0] == "-r" ? "restart" : "shutdown", "shutdown"});
  return kExitOk;
}

}  // namespace qvn::tools
