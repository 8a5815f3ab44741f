// SPDX-License-Identifier: MIT
#include "posix/file_chunks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "posix/unique_fd.h"

namespace qvn::machine {

bool ReadFileInChunks(const Root& root, const std::filesystem::path& file,
                      const std::function<void(std::string_view)>& take) {
  const auto fd = OpenPath(root, file, O_RDONLY | O_NONBLOCK);
  return fd && ReadOpenFileInChunks(fd->get(), take);
}

bool ReadOpenFileInChunks(int fd, const std::function<void(std::string_view)>& take) {
  struct stat info {};
  bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  std::vector<char> buffer(read ? kFileChunkBytes : 0);
  while (read) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got > 0)
      take(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    else if (got == 0)
      break;
    else if (errno != EINTR)
      read = false;
  }
  return read;
}

}  // namespace qvn::machine
