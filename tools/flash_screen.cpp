#include "tools/flash_screen.h"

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

void FlashScreen::Wait(std::chrono::milliseconds time) {
  if (time.count() > 0) std::this_thread::sleep_for(time);
}

}  // namespace qvn::tools
