// SPDX-License-Identifier: MIT
#include "tools/flash_screen/flash_screen.h"

#include <algorithm>
#include <iostream>
#include <thread>

#include "tools/flash_screen/flash_texts.h"

namespace qvn::tools {

const char* StageTitle(FlashStage stage) {
  switch (stage) {
    case FlashStage::kChecking:
      return TextKey("Checking the payload");
    case FlashStage::kWriting:
      return TextKey("Writing the firmware");
    case FlashStage::kVerifying:
      return TextKey("Verifying");
    case FlashStage::kRestarting:
      return TextKey("Restarting");
  }
  return "";
}

// Both failure outcomes share one title; the ending's text tells them apart.
const char* VerdictTitle(FlashOutcome outcome) {
  switch (outcome) {
    case FlashOutcome::kWritten:
      return TextKey("Update complete");
    case FlashOutcome::kAborted:
      return TextKey("Update interrupted");
    case FlashOutcome::kError:
    case FlashOutcome::kCouldNotStart:
      return TextKey("Update failed");
  }
  return "";
}

// The total comes from the last enumerator, so kRestarting must stay last: its value 3 makes four
// stages, and kWriting, value 1, reads as step 2 of 4.
std::string StepText(FlashStage stage) {
  constexpr int kStages = static_cast<int>(FlashStage::kRestarting) + 1;
  return FormatText(Tr("Step %d of %d"), {static_cast<int>(stage) + 1, kStages});
}

// Never shows less than 1, even when the time has run out. The explicit type lets max compare the
// literal with the count.
std::string TimeLeftText(std::chrono::seconds left) {
  return FormatText(Tr("about %d s left"), {std::max<std::chrono::seconds::rep>(1, left.count())});
}

std::chrono::milliseconds OutcomeHold(std::chrono::milliseconds flash) {
  return flash.count() > 0 ? kOutcomeHold : std::chrono::milliseconds(0);
}

void FlashScreen::Notice(const std::string& line) {
  std::cerr << "qvn-machine: " << line << std::endl;
}

// ChosenFlashScreen falls back to this when it has no screen, in slices of at most 100 ms, so that
// interrupts are answered between them.
void FlashScreen::Wait(std::chrono::milliseconds time) {
  if (time.count() > 0) std::this_thread::sleep_for(time);
}

}  // namespace qvn::tools
