// SPDX-License-Identifier: MIT
// The flasher's window is drawn with Qt in a module of its own (kFlashWindowModuleName, beside
// qvn-machine), loaded only when a display is there: qvn-machine itself never links Qt. The
// module also holds run's one alert, that the machine is in use.
#pragma once

#include <string>

#include "tools/flash_screen/flash_screen.h"

inline constexpr const char* kFlashWindowModuleName = "libqvn-flash-window-qt.so";
inline constexpr const char* kFlashWindowFactorySymbol = "QvnCreateFlashWindow";

// A new window screen the caller owns, or nullptr with why it cannot open in why.
extern "C" qvn::tools::FlashScreen* QvnCreateFlashWindow(std::string* why);

using FlashWindowFactory = decltype(&QvnCreateFlashWindow);

inline constexpr const char* kMachineInUseAlertSymbol = "QvnShowMachineInUse";

// Shows in a window alert that the machine is in use by holder ("qvn-machine run, pid 4242"), in
// the language of the string tables bound, with the application's icon (a PNG file; none when
// empty), and answers once it is closed (at once under automation, after its screenshot); answers
// false with why when no display can be reached.
extern "C" bool QvnShowMachineInUse(const std::string* holder, const std::string* icon,
                                    std::string* why);

using MachineInUseAlert = decltype(&QvnShowMachineInUse);
