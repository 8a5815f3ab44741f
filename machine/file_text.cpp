#include "machine/file_text.h"

#include <fcntl.h>

#include <cerrno>
#include <limits>

#include "machine/beneath.h"
#include "machine/new_file.h"
#include "machine/unique_fd.h"

namespace qvn::machine {
namespace {

// Plain reads: a folder, a FIFO, a device or a read error is "cannot be read", never an exception.
std::optional<std::string> Read(const std::filesystem::path& file, std::size_t maxBytes,
                                std::string& error) {
  error.clear();
  const UniqueFd fd(OpenPath(file, O_RDONLY | O_NONBLOCK, 0, error));
  if (!fd) {
    // A link on the way keeps the line that names it.
    if (errno == ENOENT)
      error.clear();
    else if (errno != ELOOP && errno != EXDEV)
      error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  auto text = ReadRegularFile(fd.get(), maxBytes);
  if (!text) error = file.string() + ": cannot be read";
  return text;
}

}  // namespace

std::optional<std::string> ReadFileText(const std::filesystem::path& file) {
  return ReadFileStart(file, std::numeric_limits<std::size_t>::max());
}

std::optional<std::string> ReadFileStart(const std::filesystem::path& file, std::size_t maxBytes) {
  std::string ignored;
  return Read(file, maxBytes, ignored);
}

std::optional<std::string> ReadFileText(const std::filesystem::path& file, std::string& error) {
  return Read(file, std::numeric_limits<std::size_t>::max(), error);
}

}  // namespace qvn::machine
