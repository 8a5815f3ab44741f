// SPDX-License-Identifier: MIT
#include "machine/machine_dir.h"
#include "machine/power_request.h"
#include "support/exit_status.h"
#include "tools/firmware/machine_tools.h"

namespace qvn::tools {

Result<int> RunShutdown(const std::vector<std::string>& args) {
  const auto machine = machine::MachineFromEnvironment();
  if (!machine) return machine.error();
  // Loading serves only as a check: on an unusable machine its error comes before any complaint
  // about the arguments.
  if (const auto loaded = machine::LoadMachine(*machine); !loaded) return loaded.error();
  // The size is tested before args[1] is read, and args[0] is read below only when now holds, so a
  // short list is not indexed past its end.
  const bool now = args.size() == 2 && args[1] == "now";
  if (!now || (args[0] != "-r" && args[0] != "-h"))
    return Fail("usage: shutdown -r now | shutdown -h now");
  const machine::PowerRequest request{args[0] == "-r" ? "restart" : "shutdown", "shutdown"};
  if (auto written = machine::WritePowerRequest(*machine, request); !written)
    return std::move(written).error();
  return kExitOk;
}

}  // namespace qvn::tools
