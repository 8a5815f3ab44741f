#include "platform/terminal/terminal_io.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/write_all.h"

namespace qvn::terminal {
namespace {

constexpr std::size_t kDefaultWidth = 80;
constexpr std::size_t kMinWidth = 24;
// Long lines are hard to read; wider terminals get the text at this width.
constexpr std::size_t kMaxWidth = 100;

}  // namespace

TerminalIO TerminalIO::OpenControllingTerminal() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return TerminalIO(-1, STDERR_FILENO, false);
  return TerminalIO(fd, fd, true);
}

TerminalIO::TerminalIO(int inputFd, int outputFd, bool owned)
    : input_(inputFd), output_(outputFd), owned_(owned) {}

TerminalIO::TerminalIO(TerminalIO&& other) noexcept
    : input_(other.input_), output_(other.output_), owned_(other.owned_), ended_(other.ended_) {
  other.owned_ = false;
}

TerminalIO::~TerminalIO() {
  if (!owned_) return;
  if (input_ >= 0) ::close(input_);
  if (output_ >= 0 && output_ != input_) ::close(output_);
}

void TerminalIO::Write(std::string_view text) {
  if (output_ >= 0) posix::WriteAll(output_, text);
}

// Byte by byte, so that nothing after the line end is taken from the terminal.
std::optional<std::string> TerminalIO::ReadLine() {
  if (input_ < 0 || ended_) return std::nullopt;
  std::string line;
  for (;;) {
    char byte = 0;
    const ssize_t got = ::read(input_, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended_ = true;
      if (line.empty()) return std::nullopt;
      return line;
    }
    if (byte == '\n') break;
    if (byte != '\r') line += byte;
  }
  return line;
}

std::size_t TerminalIO::Width() const {
  winsize size{};
  if (output_ < 0 || ::ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
    return kDefaultWidth;
  return std::clamp<std::size_t>(size.ws_col, kMinWidth, kMaxWidth);
}

}  // namespace qvn::terminal
