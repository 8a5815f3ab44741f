// SPDX-License-Identifier: MIT
#include "machine/machine_layout.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "machine/machine_directory.h"
#include "posix/beneath.h"
#include "posix/unique_fd.h"

namespace qvn::machine {
// Lists the fixed names of a machine, and checks a folder for links among them and for state files
// that cannot be used. Both checks look names up relative to one open folder descriptor and stop
// at the first problem. A folder that cannot be opened yields nullopt too, so that result does not
// prove that a machine exists.
std::vector<std::filesystem::path> MachineLayout() {
  std::vector<std::filesystem::path> layout{kRootDirName};
  // The empty dir keeps the names relative: "/usr/sbin" becomes "root/usr/sbin", listed after
  // "root/usr".
  for (const char* folder : {"/etc", kLaunchAgentsPath, "/usr", "/usr/sbin", "/sbin"})
    layout.push_back(UnderRoot("", folder));
  for (const char* systemPath : kSystemFilePaths) layout.push_back(UnderRoot("", systemPath));
  layout.emplace_back(kMachineFileName);
  return layout;
}

std::optional<std::string> LinkInMachine(const std::filesystem::path& dir) {
  const posix::UniqueFd folder(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return std::nullopt;  // no machine folder: whoever reads it says so
  // Each folder is looked at before what it holds, so no link on the way to a name goes unseen.
  for (const auto& name : MachineLayout()) {
    struct stat info {};
    if (::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(info.st_mode))
      return posix::LinkRefusal(dir / name);
  }
  return std::nullopt;
}

std::optional<std::string> UnusableStateFile(const std::filesystem::path& dir) {
  const posix::UniqueFd folder(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return std::nullopt;
  for (const char* name : kStateFileNames) {
    struct stat info {};
    if (::fstatat(folder.get(), name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const std::filesystem::path file = dir / name;
    if (S_ISLNK(info.st_mode)) return posix::LinkRefusal(file);
    if (!S_ISREG(info.st_mode))
      return file.string() + ": not a regular file; the machine is not used";
    // Opening the file is the actual test that it can be read. O_NONBLOCK keeps this from hanging
    // if a FIFO took the name after the check above, and O_NOFOLLOW refuses a link put there
    // since.
    const posix::UniqueFd opened(
        ::openat(folder.get(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!opened) return file.string() + ": cannot be read: " + std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace qvn::machine
