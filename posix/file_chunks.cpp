// SPDX-License-Identifier: MIT
#include "posix/file_chunks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "posix/unique_fd.h"

namespace qvn::posix {

// Streams a regular file to a callback through one reused buffer. ReadFileInChunks opens the path
// and puts the file's name before any failure of ReadOpenFileInChunks, which checks and reads a
// bare descriptor and so knows no name.
Status ReadFileInChunks(const Root& root, const std::filesystem::path& file,
                        const std::function<void(std::string_view)>& take) {
  auto fd = OpenPath(root, file, O_RDONLY | O_NONBLOCK);
  if (!fd) {
    // A path beneath the root keeps the line that names a link on the way.
    if (root.Beneath(file)) return std::move(fd).error();
    return FromErrno(file.string() + ": cannot be opened", fd.error().code.value_or(0));
  }
  Status read = ReadOpenFileInChunks(fd->get(), take);
  if (!read) return Prefixed(file.string(), std::move(read).error());
  return {};
}

Status ReadOpenFileInChunks(int fd, const std::function<void(std::string_view)>& take) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return FromErrno("cannot be read");
  if (!S_ISREG(info.st_mode)) return Fail("not a regular file");
  std::vector<char> buffer(kFileChunkBytes);
  for (;;) {
    // The view given to take points into buffer, which the next read overwrites, so take must copy
    // what it keeps. A read may return less than a full buffer before the end.
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got > 0)
      take(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    else if (got == 0)
      return {};
    else if (errno != EINTR)
      return FromErrno("cannot be read");
  }
}

}  // namespace qvn::posix
