// SPDX-License-Identifier: MIT
#include "posix/file_text.h"

#include <fcntl.h>

#include <cerrno>
#include <limits>

#include "posix/beneath.h"
#include "posix/new_file.h"
#include "posix/unique_fd.h"

namespace qvn::posix {

Result<std::optional<std::string>> ReadFileText(const Root& root,
                                                const std::filesystem::path& file) {
  return ReadFileStart(root, file, std::numeric_limits<std::size_t>::max());
}

// Plain reads: a folder, a FIFO, a device or a read error is "cannot be read", never an exception.
Result<std::optional<std::string>> ReadFileStart(const Root& root,
                                                 const std::filesystem::path& file,
                                                 std::size_t maxBytes) {
  auto fd = OpenPath(root, file, O_RDONLY | O_NONBLOCK);
  if (!fd) {
    const std::optional<int> code = fd.error().code;
    if (code == ENOENT) return std::nullopt;
    // A link on the way keeps the line that names it.
    if (code == ELOOP || code == EXDEV) return std::move(fd).error();
    return Error{ErrorKind::kFailed, file.string() + ": cannot be read", code};
  }
  auto text = ReadRegularFile(fd->get(), maxBytes);
  if (!text) return Fail(file.string() + ": cannot be read");
  return text;
}

}  // namespace qvn::posix
