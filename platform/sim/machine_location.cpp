// SPDX-License-Identifier: MIT
#include "platform/sim/machine_location.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <system_error>

#include "machine/bundle_layout.h"
#include "machine/machine_config.h"
#include "machine/machine_dir.h"
#include "machine/machine_setup.h"
#include "posix/own_executable.h"

namespace qvn::sim {
namespace {

// Only absolute paths count, as the XDG rules say: a relative XDG_STATE_HOME is ignored (and said
// to be), and a relative HOME names no home at all, rather than one under the current folder.
Result<std::filesystem::path> DefaultMachine() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && std::filesystem::path(state).is_absolute())
    return std::filesystem::path(state) / "qvn-updater" / "machine";
  if (state != nullptr && *state != '\0')
    std::cerr << "qvn-updater: XDG_STATE_HOME is not an absolute path; it is ignored" << std::endl;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0')
    return Fail("no machine: neither QVN_MACHINE nor HOME is set", ErrorKind::kUsage);
  if (!std::filesystem::path(home).is_absolute())
    return Fail("no machine: QVN_MACHINE is not set and HOME is not an absolute path",
                ErrorKind::kUsage);
  return std::filesystem::path(home) / ".local" / "state" / "qvn-updater" / "machine";
}

// A rename in the folder outlives a crash once the folder is flushed; one that cannot be flushed
// changes nothing for readers.
void FlushFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Makes the machine whole in a folder beside dir and renames it into place, so that programs
// starting together all find one finished machine: the one whose rename comes first; the others
// remove theirs.
Status MakeDefaultMachine(const std::filesystem::path& dir, const std::filesystem::path& toolsDir) {
  std::error_code failure;
  std::filesystem::create_directories(dir.parent_path(), failure);
  std::string pattern = (dir.parent_path() / ("." + dir.filename().string() + ".new-XXXXXX"));
  if (::mkdtemp(pattern.data()) == nullptr)
    return FromErrno(dir.string() + ": cannot make a new machine beside it");
  const std::filesystem::path fresh(pattern);
  Status made = machine::InitMachine(fresh, machine::BuildMachineSettings(), toolsDir);
  if (made && ::rename(fresh.c_str(), dir.c_str()) == 0) {
    FlushFolder(dir.parent_path());  // the machine's new name outlives a crash
  } else if (made) {
    // Another program's machine came first (or a folder was there): use it, when it is whole.
    if (!std::filesystem::exists(machine::MachineDir(dir).machineJson(), failure))
      made = machine::InitMachine(dir, machine::BuildMachineSettings(), toolsDir);
  }
  std::filesystem::remove_all(fresh, failure);
  return made;
}

}  // namespace

Result<std::filesystem::path> BundleOfRunningExecutable() {
  const auto executable = posix::OwnExecutable();
  if (!executable) return executable.error();
  return machine::BundleHolding(*executable);
}

Result<std::filesystem::path> LocateMachine(const std::filesystem::path& toolsDir) {
  std::error_code failure;
  if (const char* named = std::getenv(machine::kMachineVariable)) {
    const std::filesystem::path dir(named);
    if (dir.empty() || !std::filesystem::is_directory(dir, failure))
      return Fail("QVN_MACHINE: " + dir.string() + ": no such machine directory");
    return std::filesystem::absolute(dir, failure);
  }
  const auto dir = DefaultMachine();
  if (!dir) return dir;
  if (!std::filesystem::exists(machine::MachineDir(*dir).machineJson(), failure)) {
    if (auto made = MakeDefaultMachine(*dir, toolsDir); !made) return std::move(made).error();
  }
  return std::filesystem::absolute(*dir, failure);
}

}  // namespace qvn::sim
