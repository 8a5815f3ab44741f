// SPDX-License-Identifier: MIT
#include "posix/in_place_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace qvn::posix {

// Judges the open descriptor, not the path, so the answer holds for the file actually opened; the
// path only labels the message. A link count of 0, an unlinked file, is refused too.
std::optional<std::string> InPlaceRefusal(int fd, const std::filesystem::path& file) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return file.string() + ": " + std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return file.string() + ": not a regular file; it is not written";
  if (info.st_nlink != 1)
    return file.string() + ": a file with " + std::to_string(info.st_nlink) +
           " links (a hard link); it is not written";
  return std::nullopt;
}

}  // namespace qvn::posix
