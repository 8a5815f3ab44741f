// SPDX-License-Identifier: MIT
// Whether Qt can expect to open this session's display. Qt ends the process when its platform
// cannot be opened, so the module looks first and lets the entry choose another toolkit: a
// DISPLAY left over in a terminal session whose X server has gone is the usual case.
#pragma once

#include <string>

namespace qvn::qt {

struct DisplaySession {
  std::string qpaPlatform;     // QT_QPA_PLATFORM: a platform chosen by name is trusted
  std::string display;         // DISPLAY
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string runtimeDir;      // XDG_RUNTIME_DIR, where a relative WAYLAND_DISPLAY lives
  std::string x11SocketDir = "/tmp/.X11-unix";

  static DisplaySession FromEnvironment();
};

// A Wayland socket that exists, or an X server that accepts a connection.
bool CanReachDisplay(const DisplaySession& session);

}  // namespace qvn::qt
