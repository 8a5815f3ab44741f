// Placeholder until this file is written.
#include "controller/common_updater_controller.h"

namespace qvn {

bool CommonUpdaterController::reallyQuit() { return true; }
unsigned CommonUpdaterController::applicationShouldTerminate(Application&) { return kTerminateNow; }
void CommonUpdaterController::applicationWillTerminate(const Notification&) {}

}  // namespace qvn
