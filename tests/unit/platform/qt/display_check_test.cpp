// SPDX-License-Identifier: MIT
// The display check that lets the entry fall back from Qt: reachable displays, and the ones left
// over from a session whose display has gone.
#include "platform/ui/display_check.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tests/support/temp_folder.h"

namespace qvn::qt {
namespace {

// A listening socket that stands in for a display server while the object lives.
class Listener {
 public:
  // Binding creates the socket file and closing the descriptor does not remove it, so the file
  // outlives the listener as it would after a server has gone.
  static Listener Local(const std::string& path) {
    Listener listener(socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and its last byte is never written, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(listener.fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing calls accept: a connection succeeds once it is in the queue.
    EXPECT_EQ(listen(listener.fd_, 1), 0);
    return listener;
  }
  // On a free port above the X11 base port; port() tells which.
  static Listener Tcp() {
    // The port is left at 0, so the system picks a free one. getsockname then reads it back in
    // network byte order.
    Listener listener(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(listener.fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    getsockname(listener.fd_, reinterpret_cast<sockaddr*>(&address), &size);
    listener.port_ = ntohs(address.sin_port);
    EXPECT_EQ(listen(listener.fd_, 1), 0);
    return listener;
  }
  // The moved-from object gives up its descriptor, so that only one of the two closes it.
  Listener(Listener&& other) noexcept : fd_(other.fd_), port_(other.port_) { other.fd_ = -1; }
  ~Listener() {
    if (fd_ >= 0) close(fd_);
  }
  int port() const { return port_; }

 private:
  explicit Listener(int fd) : fd_(fd) {}
  int fd_;
  int port_ = 0;
};

class DisplayCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.x11SocketDir = dir_.string();
    session_.runtimeDir = dir_.string();
  }

  qvn::testing::TempFolder folder_{"qvn-display"};
  // Refers into folder_, which must therefore stay declared before it.
  const std::filesystem::path& dir_ = folder_.path();
  DisplaySession session_;
};

TEST_F(DisplayCheckTest, APlatformChosenByNameIsTrustedAndNoDisplayIsNone) {
  EXPECT_FALSE(CanReachDisplay(session_));
  session_.qpaPlatform = "offscreen";
  EXPECT_TRUE(CanReachDisplay(session_));
}

TEST_F(DisplayCheckTest, ALocalX11DisplayIsReachableWhileItsServerListens) {
  // Display 7 is the socket X7 in the session's socket directory. The screen number after the dot
  // plays no part in the file name.
  session_.display = ":7.0";
  EXPECT_FALSE(CanReachDisplay(session_));
  {
    const Listener server = Listener::Local((dir_ / "X7").string());
    EXPECT_TRUE(CanReachDisplay(session_));
    session_.display = "unix:7";
    EXPECT_TRUE(CanReachDisplay(session_));
  }
  EXPECT_FALSE(CanReachDisplay(session_));  // the server has gone; its socket file is left
}

TEST_F(DisplayCheckTest, ARemoteX11DisplayIsReachableWhileItsPortAnswers) {
  int port = 0;
  {
    const Listener server = Listener::Tcp();
    port = server.port();
    // Display N listens on port 6000 + N, so the number below must come out positive: port 40000
    // would be display 34000.
    ASSERT_GT(port, 6000);
    session_.display = "127.0.0.1:" + std::to_string(port - 6000) + ".0";
    EXPECT_TRUE(CanReachDisplay(session_));
  }
  EXPECT_FALSE(CanReachDisplay(session_));
}

TEST_F(DisplayCheckTest, MalformedDisplaysAreNotReachable) {
  for (const char* display : {"nonsense", ":", ":x", "host:", ":123456"}) {
    session_.display = display;
    EXPECT_FALSE(CanReachDisplay(session_)) << display;
  }
}

TEST_F(DisplayCheckTest, AWaylandDisplayIsReachableWhenItsSocketExists) {
  // A bare name is looked up in the runtime directory, while the full path set further down is
  // used as it is.
  session_.waylandDisplay = "wayland-7";
  EXPECT_FALSE(CanReachDisplay(session_));
  const Listener compositor = Listener::Local((dir_ / "wayland-7").string());
  EXPECT_TRUE(CanReachDisplay(session_));
  session_.waylandDisplay = (dir_ / "wayland-7").string();
  EXPECT_TRUE(CanReachDisplay(session_));
}

}  // namespace
}  // namespace qvn::qt
