// SPDX-License-Identifier: MIT
// Files created anew, never opened through what already lies at their name: a file or a link
// there is replaced, and what a link points to is never touched.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "posix/unique_fd.h"
#include "support/result.h"

namespace qvn::posix {

struct TemporaryFile {
  UniqueFd fd;  // open for writing
  std::string name;
};
// Creates ".NAME.XXXXXX" in the folder folderFd (the six characters letters and digits chosen at
// random) with O_CREAT | O_EXCL | O_NOFOLLOW, so that nothing already there is opened; mode less
// the umask are its permission bits. "cannot create a temporary file: why", with open's errno
// value, when no such file can be made.
Result<TemporaryFile> CreateTemporaryAt(int folderFd, std::string_view name, mode_t mode);

// Writes bytes as the file at path: under a temporary name beside it (CreateTemporaryAt), then
// renamed over path, so a reader never sees it half written and whatever path named before, a link
// included, is replaced rather than written through. Its mode is 0666 less the umask, as for any
// new file. The folder is used as named. On failure "PATH: why".
Status WriteNewFile(const std::filesystem::path& path, std::string_view bytes);

// The first maxBytes bytes of the open file fd, all of them when it is shorter, or nullopt when it
// is not a regular file (a folder, a FIFO, a device) or cannot be read.
std::optional<std::string> ReadRegularFile(int fd, std::size_t maxBytes);

}  // namespace qvn::posix
