// SPDX-License-Identifier: MIT
// The flasher's window is drawn with Qt in a module of its own (kFlashWindowModuleName, beside
// qvn-machine), loaded only when a display is there: qvn-machine itself never links Qt.
#pragma once

#include <string>

#include "tools/flash_screen/flash_screen.h"

inline constexpr const char* kFlashWindowModuleName = "libqvn-flash-window-qt.so";
inline constexpr const char* kFlashWindowFactorySymbol = "QvnCreateFlashWindow";

// A new window screen the caller owns, or nullptr with why it cannot open in why.
extern "C" qvn::tools::FlashScreen* QvnCreateFlashWindow(std::string* why);

using FlashWindowFactory = decltype(&QvnCreateFlashWindow);
