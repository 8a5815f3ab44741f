// SPDX-License-Identifier: MIT
#include "platform/ui/display_check.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "support/decimal_digits.h"

namespace qvn::qt {
namespace {

constexpr int kConnectTimeoutMilliseconds = 1000;
constexpr int kX11BasePort = 6000;

// An unset variable and an empty one both come back as the empty string.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Connects fd to address within the timeout; the socket is closed by the caller.
bool ConnectWithin(int fd, const sockaddr* address, socklen_t length) {
  // The callers open fd non-blocking, so connect answers at once; EINPROGRESS means the outcome is
  // still open and poll has to wait for it.
  if (connect(fd, address, length) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd wait{fd, POLLOUT, 0};
  int error = 0;
  socklen_t size = sizeof error;
  // The socket turns writable when the attempt ends, whether it succeeded or failed, so SO_ERROR
  // has to tell which.
  return poll(&wait, 1, kConnectTimeoutMilliseconds) == 1 &&
         getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// The local socket path, tried as a file and in the abstract namespace.
bool ConnectLocal(const std::string& path) {
  for (const bool abstract : {false, true}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte, which the zeroed address already holds, so the
    // path is copied one byte further on.
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // In the abstract namespace every byte within the length belongs to the name, so the length
    // stops at the path's end: for the 17 characters of /tmp/.X11-unix/X0 it is the offset of
    // sun_path plus 17 as a file, plus 18 as an abstract name.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = ConnectWithin(fd, reinterpret_cast<const sockaddr*>(&address), length);
    close(fd);
    if (connected) return true;
  }
  return false;
}

bool ConnectTcp(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool connected = false;
  // A host may resolve to several addresses; they are tried in turn until one accepts, each with
  // its own timeout.
  for (const addrinfo* at = found; at != nullptr && !connected; at = at->ai_next) {
    const int fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) continue;
    connected = ConnectWithin(fd, at->ai_addr, at->ai_addrlen);
    close(fd);
  }
  freeaddrinfo(found);
  return connected;
}

// DISPLAY is [host]:number[.screen]; no host (or "unix") is the local socket of that number.
bool CanReachX11(const std::string& display, const std::string& socketDir) {
  // The last colon separates the number, so a host may contain colons itself. "localhost:10.0"
  // gives host "localhost" and number "10", hence port 6010.
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  const std::string rest = display.substr(colon + 1);
  const std::string number = rest.substr(0, rest.find('.'));
  const std::optional<std::uint32_t> value = DecimalDigitsValue(number);
  // Five digits at most keep the sum with the base port well inside an int.
  if (!value || number.size() > 5) return false;
  if (host.empty() || host == "unix") return ConnectLocal(socketDir + "/X" + number);
  return ConnectTcp(host, kX11BasePort + static_cast<int>(*value));
}

bool WaylandSocketExists(const DisplaySession& session) {
  std::string path = session.waylandDisplay;
  // front() needs a non-empty name, which CanReachDisplay checks before it calls this.
  if (path.front() != '/') {
    if (session.runtimeDir.empty()) return false;
    path = session.runtimeDir + "/" + path;
  }
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

DisplaySession DisplaySession::FromEnvironment() {
  DisplaySession session;
  session.qpaPlatform = Environment("QT_QPA_PLATFORM");
  session.display = Environment("DISPLAY");
  session.waylandDisplay = Environment("WAYLAND_DISPLAY");
  session.runtimeDir = Environment("XDG_RUNTIME_DIR");
  return session;
}

bool CanReachDisplay(const DisplaySession& session) {
  if (!session.qpaPlatform.empty()) return true;
  // A missing Wayland socket is not the end: DISPLAY is still tried.
  if (!session.waylandDisplay.empty() && WaylandSocketExists(session)) return true;
  return !session.display.empty() && CanReachX11(session.display, session.x11SocketDir);
}

}  // namespace qvn::qt
