#include "tools/power_request.h"

#include "tools/tool_error.h"

namespace qvn::tools {

std::optional<PowerRequest> ReadPowerRequest(const MachineDir& machine) {
  std::string error;
  auto request = machine::ReadPowerRequest(machine.dir(), error);
  if (!error.empty()) throw ToolError(error);
  return request;
}

void WritePowerRequest(const MachineDir& machine, const PowerRequest& request) {
  std::string error;
  if (!machine::WritePowerRequest(machine.dir(), request, error)) throw ToolError(error);
}

}  // namespace qvn::tools
