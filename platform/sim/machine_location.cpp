#include "platform/sim/machine_location.h"

#include <cstdlib>
#include <system_error>

#include "platform/sim/machine_config.h"
#include "platform/sim/machine_setup.h"
#include "platform/sim/own_executable.h"

namespace qvn::sim {
namespace {

std::optional<std::filesystem::path> DefaultMachine(std::string& error) {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && std::filesystem::path(state).is_absolute())
    return std::filesystem::path(state) / "qvn-updater" / "machine";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    error = "no machine: neither QVN_MACHINE nor HOME is set";
    return std::nullopt;
  }
  return std::filesystem::path(home) / ".local" / "state" / "qvn-updater" / "machine";
}

}  // namespace

std::optional<std::filesystem::path> BundleOfRunningExecutable(std::string& error) {
  const auto executable = OwnExecutable(error);
  if (!executable) return std::nullopt;
  return executable->parent_path().parent_path().parent_path();
}

std::optional<std::filesystem::path> LocateMachine(const std::filesystem::path& toolExecutable,
                                                   std::string& error) {
  std::error_code failure;
  if (const char* named = std::getenv(kMachineVariable)) {
    const std::filesystem::path dir(named);
    if (dir.empty() || !std::filesystem::is_directory(dir, failure)) {
      error = "QVN_MACHINE: " + dir.string() + ": no such machine directory";
      return std::nullopt;
    }
    return std::filesystem::absolute(dir, failure);
  }
  auto dir = DefaultMachine(error);
  if (!dir) return std::nullopt;
  if (!std::filesystem::exists(*dir / kMachineFileName, failure) &&
      !InitMachine(*dir, NewMachineSettings{}, toolExecutable, error))
    return std::nullopt;
  return std::filesystem::absolute(*dir, failure);
}

}  // namespace qvn::sim
