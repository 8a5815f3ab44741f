// SPDX-License-Identifier: MIT
// The flasher's run as a screen shows it: the heading, the progress frames up to where the run
// stopped, and the ending; and playing it on a screen over a given time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/flash_screen/flash_outcome.h"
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
};

// What the screen is told of one run of the flasher.
struct FlashFacts {
  std::string firmware;  // the staged flasher, whose bundle holds the texts; empty: none is known
  std::string payload;   // the staged payload; empty when the staged target could not be read
  std::optional<std::string> fromVersion;     // the QVN's version before the flash
  std::optional<std::string> toVersion;       // the payload's version, when its header is sound
  std::optional<std::string> flashedVersion;  // the QVN's new version, when it was written
  FlashOutcome outcome = FlashOutcome::kWritten;
  std::string problem;      // why the flasher could not start
  std::uint64_t error = 0;  // the error of the record the flasher left
};

FlashPlan MakeFlashPlan(const FlashFacts& facts);

// Where the screen goes and how long the whole flash takes; no screen: nothing is shown.
struct FlashShow {
  FlashScreen* screen = nullptr;
  std::chrono::milliseconds duration{0};
};

// Shows the plan's frames spread over the duration, then holds the ending (OutcomeHold).
void PlayFlash(const FlashPlan& plan, const FlashShow& show);

}  // namespace qvn::tools
