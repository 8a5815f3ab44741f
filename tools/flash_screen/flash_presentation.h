// SPDX-License-Identifier: MIT
// How this boot shows the flash: in a window when a display is there, as a progress bar when
// standard output is a terminal, else not at all (the plain "[machine]" lines say what happened).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "support/result.h"
#include "tools/flash_screen/flash_plan.h"
#include "tools/flash_screen/flash_screen.h"

namespace qvn::tools {

struct FlashPresentation {
  std::unique_ptr<FlashScreen> screen;  // picks its form when a flash begins
  std::chrono::milliseconds duration{0};

  FlashShow show() const { return {screen.get(), duration}; }
};

// seconds is --flash-seconds; without it the flash takes kWatchedFlashSeconds when a person
// watches (QVN_ACTIONS unset, and a terminal or a display), else no time. A window that cannot
// open says why on standard error and the terminal or plain form is used.
FlashPresentation ChooseFlashPresentation(std::optional<int> seconds);

// Whether qvn-machine tries its windows: where a person could see them (a display is named), and
// on the offscreen platform for tests.
bool WindowWanted();

inline constexpr int kWatchedFlashSeconds = 3;
inline constexpr int kMaxFlashSeconds = 600;

// The N of "--flash-seconds N", 0 to kMaxFlashSeconds, or why not; nullopt without the option.
Result<std::optional<int>> ParseFlashSeconds(const std::optional<std::string>& option);

}  // namespace qvn::tools
