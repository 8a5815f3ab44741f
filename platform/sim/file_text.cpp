#include "platform/sim/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>

namespace qvn::sim {

std::optional<std::string> ReadFileText(const std::filesystem::path& file) {
  return ReadFileStart(file, std::numeric_limits<std::size_t>::max());
}

// Plain reads: a folder, a FIFO, a device or a read error is "cannot be read", never an exception.
// The file is opened without blocking, so that a FIFO with no writer does not hold the program, and
// checked before anything is read from it.
std::optional<std::string> ReadFileStart(const std::filesystem::path& file, std::size_t maxBytes) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    text.emplace();
    std::array<char, 64 * 1024> buffer{};
    while (text->size() < maxBytes) {
      const std::size_t wanted = std::min(buffer.size(), maxBytes - text->size());
      const ssize_t got = ::read(fd, buffer.data(), wanted);
      if (got > 0) {
        text->append(buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0) {
        break;
      } else if (errno != EINTR) {
        text.reset();
        break;
      }
    }
  }
  ::close(fd);
  return text;
}

}  // namespace qvn::sim
