/*
 * Passes reads and writes of the power request to machine/ with the machine's folder, and throws a
 * failed result's message as a ToolError.
 */
#include "tools/power_request.h"

#include "tools/tool_error.h"

namespace qvn::tools {

std::optional<PowerRequest> ReadPowerRequest(const MachineDir& machine) {
  auto request = machine::ReadPowerRequest(machine.dir());
  if (!request) throw ToolError(request.error().message);
  return std::move(*request);
}

void WritePowerRequest(const MachineDir& machine, const PowerRequest& request) {
  if (const auto written = machine::WritePowerRequest(machine.dir(), request); !written)
    throw ToolError(written.error().message);
}

}  // namespace qvn::tools
