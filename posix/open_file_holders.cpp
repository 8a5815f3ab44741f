// SPDX-License-Identifier: MIT
#include "posix/open_file_holders.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "support/decimal_digits.h"

namespace qvn::posix {
namespace {

// Finds the processes that hold a file by walking /proc and comparing device and inode numbers, so
// the name a file was opened under does not matter. HasFileOpen checks one process's descriptor
// folder for ProcessesWithFileOpen; a folder that cannot be listed, or whose process has ended,
// counts as no match.
bool HasFileOpen(const std::filesystem::path& fds, const struct stat& file) {
  std::error_code failure;
  for (std::filesystem::directory_iterator entry(fds, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    struct stat open {};
    if (::stat(entry->path().c_str(), &open) == 0 && open.st_dev == file.st_dev &&
        open.st_ino == file.st_ino)
      return true;
  }
  return false;
}

}  // namespace

std::vector<pid_t> ProcessesWithFileOpen(int fd) {
  std::vector<pid_t> holders;
  struct stat file {};
  if (::fstat(fd, &file) != 0) return holders;
  std::error_code failure;
  for (std::filesystem::directory_iterator entry("/proc", failure), end; !failure && entry != end;
       entry.increment(failure)) {
    // Entries of /proc that are not process numbers give no value and are skipped.
    const auto number = DecimalDigitsValue(entry->path().filename().string());
    if (!number || *number == static_cast<std::uint32_t>(::getpid())) continue;
    if (HasFileOpen(entry->path() / "fd", file)) holders.push_back(static_cast<pid_t>(*number));
  }
  std::sort(holders.begin(), holders.end());
  return holders;
}

// Signal 0 delivers nothing and only checks. EPERM means the process exists but may not be
// signalled; zero and negative ids would address groups.
bool ProcessExists(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace qvn::posix
