#include "tools/power_request.h"

#include "tools/tool_error.h"

namespace qvn::tools {

std::optional<PowerRequest> ReadPowerRequest(const MachineDir& machine) {
  const auto document = ReadStateFile(machine.power());
  if (!document) return std::nullopt;
  const auto requested = document->find("requested");
  const auto by = document->find("by");
  const bool valid = document->is_object() && requested != document->end() &&
                     requested->is_string() &&
                     (*requested == "restart" || *requested == "shutdown");
  if (!valid) throw ToolError(machine.power().string() + ": not a restart or shut-down request");
  return PowerRequest{requested->get<std::string>(),
                      by != document->end() && by->is_string() ? by->get<std::string>() : ""};
}

void WritePowerRequest(const MachineDir& machine, const PowerRequest& request) {
  WriteStateFile(machine.power(), {{"requested", request.requested}, {"by", request.by}});
}

}  // namespace qvn::tools
