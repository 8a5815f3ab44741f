// SPDX-License-Identifier: MIT
#include "posix/file_text.h"

#include <fcntl.h>

#include <cerrno>
#include <limits>

#include "posix/beneath.h"
#include "posix/new_file.h"
#include "posix/unique_fd.h"

namespace qvn::machine {
namespace {

// Plain reads: a folder, a FIFO, a device or a read error is "cannot be read", never an exception.
Result<std::optional<std::string>> Read(const Root& root, const std::filesystem::path& file,
                                        std::size_t maxBytes) {
  auto fd = OpenPath(root, file, O_RDONLY | O_NONBLOCK);
  if (!fd) {
    if (errno == ENOENT) return std::nullopt;
    // A link on the way keeps the line that names it.
    if (errno == ELOOP || errno == EXDEV) return std::move(fd).error();
    return Fail(file.string() + ": cannot be read");
  }
  auto text = ReadRegularFile(fd->get(), maxBytes);
  if (!text) return Fail(file.string() + ": cannot be read");
  return text;
}

}  // namespace

std::optional<std::string> ReadFileText(const Root& root, const std::filesystem::path& file) {
  return ReadFileStart(root, file, std::numeric_limits<std::size_t>::max());
}

std::optional<std::string> ReadFileStart(const Root& root, const std::filesystem::path& file,
                                         std::size_t maxBytes) {
  auto text = Read(root, file, maxBytes);
  if (!text) return std::nullopt;
  return std::move(*text);
}

Result<std::optional<std::string>> ReadFileIfPresent(const Root& root,
                                                     const std::filesystem::path& file) {
  return Read(root, file, std::numeric_limits<std::size_t>::max());
}

}  // namespace qvn::machine
