// SPDX-License-Identifier: MIT
// The flasher's run as a screen shows it: the heading, the progress frames up to where the run
// stopped, and the ending; and playing it on a screen over a given time.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tools/firmware/boot_target.h"
#include "tools/firmware/simulated_flasher.h"
#include "tools/flash_screen/flash_screen.h"

namespace qvn::tools {

struct FlashFrame {
  FlashStage stage;
  int percent;

  bool operator==(const FlashFrame&) const = default;
};

struct FlashPlan {
  FlashHeading heading;
  std::vector<FlashFrame> frames;  // in order; a run that fails stops inside its stage
  FlashEnding ending;
  bool started = false;  // the flasher could use the staged target
};

// target is nullopt when the staged target could not be read; otherwise report is the flasher's
// run on it, whose check the plan shows. fromVersion is the QVN's version
// before the flash, when the machine has one.
FlashPlan MakeFlashPlan(const std::optional<BootTarget>& target,
                        const std::optional<std::string>& fromVersion, const FlashReport& report);

// Where the screen goes and how long the whole flash takes; no screen: nothing is shown.
struct FlashShow {
  FlashScreen* screen = nullptr;
  std::chrono::milliseconds duration{0};
};

// Shows the plan's frames spread over the duration, then holds the ending (OutcomeHold).
void PlayFlash(const FlashPlan& plan, const FlashShow& show);

}  // namespace qvn::tools
