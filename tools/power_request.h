// DIR/power.json: a restart or shut-down that the machine carries out when the updater has ended.
#pragma once

#include <optional>
#include <string>

#include "tools/machine_dir.h"

namespace qvn::tools {

struct PowerRequest {
  std::string requested;  // "restart" or "shutdown"
  std::string by;         // "event" (the system event) or "shutdown" (the shutdown tool)
};

// nullopt when nothing is requested. Throws ToolError when the file is not a power request.
std::optional<PowerRequest> ReadPowerRequest(const MachineDir& machine);
void WritePowerRequest(const MachineDir& machine, const PowerRequest& request);

}  // namespace qvn::tools
