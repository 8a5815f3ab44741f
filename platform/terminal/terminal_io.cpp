// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "posix/write_all.h"

namespace qvn::terminal {
namespace {

constexpr std::size_t kDefaultWidth = 80;
// The layout holds down to this width; a narrower terminal breaks the lines again itself.
constexpr std::size_t kMinWidth = 20;
// Long lines are hard to read; wider terminals get the text at this width.
constexpr std::size_t kMaxWidth = 100;

// SIGWINCH wakes the waiting read through this pipe, so a resize that comes just before the read
// starts is not missed. The handler restarts other calls (SA_RESTART): only the wait here, a
// poll, sees the signal.
int resizePipe[2] = {-1, -1};

void OnResize(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(resizePipe[1], &byte, 1);
  errno = saved;
}

void WatchResizes() {
  static const bool watching = [] {
    if (::pipe2(resizePipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGWINCH, &action, nullptr) == 0;
  }();
  (void)watching;
}

// Whether the terminal was resized since last asked; the pipe is emptied, so that a burst of
// signals makes one redraw.
bool TakeResize() {
  bool resized = false;
  char buffer[64];
  while (resizePipe[0] >= 0 && ::read(resizePipe[0], buffer, sizeof buffer) > 0) resized = true;
  return resized;
}

// Waits until input can be read (true) or the terminal was resized (false).
bool WaitForInput(int input) {
  for (;;) {
    if (TakeResize()) return false;
    pollfd fds[2] = {{input, POLLIN, 0}, {resizePipe[0], POLLIN, 0}};
    const int ready = ::poll(fds, resizePipe[0] >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno != EINTR) return true;  // let the read report it
    if (ready > 0 && fds[0].revents != 0) return !TakeResize();
  }
}

}  // namespace

TerminalIO TerminalIO::OpenControllingTerminal() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return TerminalIO(-1, STDERR_FILENO, false);
  return TerminalIO(fd, fd, true);
}

TerminalIO::TerminalIO(int inputFd, int outputFd, bool owned)
    : input_(inputFd), output_(outputFd), owned_(owned) {
  if (input_ >= 0) WatchResizes();
}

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
  // A terminal that takes no more output (hung up, closed) has no one left to tell.
  if (output_ >= 0) static_cast<void>(posix::WriteAll(output_, text));
}

// Byte by byte, so that nothing after the line end is taken from the terminal.
TerminalIO::Input TerminalIO::Read() {
  if (input_ < 0 || ended_) return {Input::Kind::kEnded, {}};
  std::string line;
  for (;;) {
    if (line.empty() && !WaitForInput(input_)) return {Input::Kind::kResized, {}};
    char byte = 0;
    const ssize_t got = ::read(input_, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended_ = true;
      if (line.empty()) return {Input::Kind::kEnded, {}};
      return {Input::Kind::kLine, line};
    }
    if (byte == '\n') break;
    if (byte != '\r') line += byte;
  }
  return {Input::Kind::kLine, line};
}

std::size_t TerminalIO::Width() const {
  winsize size{};
  if (output_ < 0 || ::ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
    return kDefaultWidth;
  return std::clamp<std::size_t>(size.ws_col, kMinWidth, kMaxWidth);
}

std::size_t TerminalIO::Height() const {
  winsize size{};
  if (output_ < 0 || ::ioctl(output_, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_row;
}

}  // namespace qvn::terminal
