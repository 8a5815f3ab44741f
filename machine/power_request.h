// SPDX-License-Identifier: MIT
// DIR/power.json: a restart or shut-down that the machine carries out once the updater has ended,
// {"requested": "restart"|"shutdown", "by": "event"|"shutdown"}.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "machine/machine_dir.h"
#include "support/result.h"

namespace qvn::machine {

struct PowerRequest {
  std::string requested;  // "restart" or "shutdown"
  std::string by;         // "event" (the system event) or "shutdown" (the shutdown tool)
};

// Writes DIR/power.json.
Status WritePowerRequest(const MachineDir& machine, const PowerRequest& request);

// DIR/power.json: nullopt when nothing is requested; "FILE: why" when the file is there but is
// not a request.
Result<std::optional<PowerRequest>> ReadPowerRequest(const MachineDir& machine);

}  // namespace qvn::machine
