/*
 * Gives stages and verdicts their English titles, passed through TextKey and not translated here,
 * and holds the base notice and wait behaviour of a screen.
 */
#include "tools/flash_screen.h"

#include <iostream>
#include <thread>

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

const char* VerdictTitle(FlashVerdict verdict) {
  switch (verdict) {
    case FlashVerdict::kWritten:
      return TextKey("Update complete");
    case FlashVerdict::kAborted:
      return TextKey("Update aborted");
    case FlashVerdict::kError:
      return TextKey("Update failed");
  }
  return "";
}

// A zero or negative flash time gives a zero hold, so an untimed run does not pause on its
// outcome.
std::chrono::milliseconds OutcomeHold(std::chrono::milliseconds flash) {
  return flash.count() > 0 ? kOutcomeHold : std::chrono::milliseconds(0);
}

void FlashScreen::Notice(const std::string& line) {
  std::cerr << "qvn-machine: " << line << std::endl;
}

// Blocks the calling thread; zero or less returns at once.
void FlashScreen::Wait(std::chrono::milliseconds time) {
  if (time.count() > 0) std::this_thread::sleep_for(time);
}

}  // namespace qvn::tools
