#include "tools/flash_screen.h"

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

void FlashScreen::Wait(std::chrono::milliseconds time) {
  if (time.count() > 0) std::this_thread::sleep_for(time);
}

}  // namespace qvn::tools
