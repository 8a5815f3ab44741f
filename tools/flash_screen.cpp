#include "tools/flash_screen.h"

#include <iostream>
#include <thread>

namespace qvn::tools {

const char* StageTitle(FlashStage stage) {
  switch (stage) {
    case FlashStage::kChecking:
      return "Checking the payload";
    case FlashStage::kWriting:
      return "Writing the firmware";
    case FlashStage::kVerifying:
      return "Verifying";
    case FlashStage::kRestarting:
      return "Restarting";
  }
  return "";
}

const char* VerdictTitle(FlashVerdict verdict) {
  switch (verdict) {
    case FlashVerdict::kWritten:
      return "Update complete";
    case FlashVerdict::kAborted:
      return "Update aborted";
    case FlashVerdict::kError:
      return "Update failed";
  }
  return "";
}

std::chrono::milliseconds OutcomeHold(std::chrono::milliseconds flash) {
  return flash.count() > 0 ? kOutcomeHold : std::chrono::milliseconds(0);
}

void FlashScreen::Notice(const std::string& line) {
  std::cerr << "qvn-machine: " << line << std::endl;
}

void FlashScreen::Wait(std::chrono::milliseconds time) {
  if (time.count() > 0) std::this_thread::sleep_for(time);
}

}  // namespace qvn::tools
