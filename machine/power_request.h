// DIR/power.json: a restart or shut-down that the machine carries out once the updater has ended,
// {"requested": "restart"|"shutdown", "by": "event"|"shutdown"}.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qvn::machine {

struct PowerRequest {
  std::string requested;  // "restart" or "shutdown"
  std::string by;         // "event" (the system event) or "shutdown" (the shutdown tool)
};

// Writes DIR/power.json; false with error when it cannot be written.
bool WritePowerRequest(const std::filesystem::path& machineDir, const PowerRequest& request,
                       std::string& error);

// DIR/power.json: nullopt and an empty error when nothing is requested; nullopt and error
// "FILE: why" when the file is there but is not a request.
std::optional<PowerRequest> ReadPowerRequest(const std::filesystem::path& machineDir,
                                             std::string& error);

}  // namespace qvn::machine
