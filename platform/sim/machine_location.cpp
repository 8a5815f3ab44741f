#include "platform/sim/machine_location.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "machine/machine_config.h"
#include "machine/machine_setup.h"
#include "machine/own_executable.h"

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

// Makes the machine whole in a folder beside dir and renames it into place, so that programs
// starting together all find one finished machine: the one whose rename comes first; the others
// remove theirs.
bool MakeDefaultMachine(const std::filesystem::path& dir, const std::filesystem::path& tool,
                        std::string& error) {
  std::error_code failure;
  std::filesystem::create_directories(dir.parent_path(), failure);
  std::string pattern = (dir.parent_path() / ("." + dir.filename().string() + ".new-XXXXXX"));
  if (::mkdtemp(pattern.data()) == nullptr) {
    error = dir.string() + ": cannot make a new machine beside it: " + std::strerror(errno);
    return false;
  }
  const std::filesystem::path fresh(pattern);
  bool made = machine::InitMachine(fresh, machine::NewMachineSettings{}, tool, error);
  if (made && ::rename(fresh.c_str(), dir.c_str()) != 0) {
    // Another program's machine came first (or a folder was there): use it, when it is whole.
    made = std::filesystem::exists(dir / machine::kMachineFileName, failure) ||
           machine::InitMachine(dir, machine::NewMachineSettings{}, tool, error);
  }
  std::filesystem::remove_all(fresh, failure);
  return made;
}

}  // namespace

std::optional<std::filesystem::path> BundleOfRunningExecutable(std::string& error) {
  const auto executable = machine::OwnExecutable(error);
  if (!executable) return std::nullopt;
  return executable->parent_path().parent_path().parent_path();
}

std::optional<std::filesystem::path> LocateMachine(const std::filesystem::path& toolExecutable,
                                                   std::string& error) {
  std::error_code failure;
  if (const char* named = std::getenv(machine::kMachineVariable)) {
    const std::filesystem::path dir(named);
    if (dir.empty() || !std::filesystem::is_directory(dir, failure)) {
      error = "QVN_MACHINE: " + dir.string() + ": no such machine directory";
      return std::nullopt;
    }
    return std::filesystem::absolute(dir, failure);
  }
  auto dir = DefaultMachine(error);
  if (!dir) return std::nullopt;
  if (!std::filesystem::exists(*dir / machine::kMachineFileName, failure) &&
      !MakeDefaultMachine(*dir, toolExecutable, error))
    return std::nullopt;
  return std::filesystem::absolute(*dir, failure);
}

}  // namespace qvn::sim
