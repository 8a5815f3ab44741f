// DIR/power.json as the tools read and write it (the format: machine/power_request.h).
#pragma once

#include <optional>

#include "machine/power_request.h"
#include "tools/machine_dir.h"

namespace qvn::tools {

using machine::PowerRequest;

// nullopt when nothing is requested. Throws ToolError when the file is not a power request.
std::optional<PowerRequest> ReadPowerRequest(const MachineDir& machine);
void WritePowerRequest(const MachineDir& machine, const PowerRequest& request);

}  // namespace qvn::tools
