// Placeholder until this file is written.
#include "controller/common_updater_controller.h"

namespace qvn {

void CommonUpdaterController::applicationDidFinishLaunching(const Notification&) {}
void CommonUpdaterController::loadFirmwareFile() {}
bool CommonUpdaterController::isUpdateNeeded() { return false; }
void CommonUpdaterController::DoSetUp() {}
bool CommonUpdaterController::IsRunningRemotely() { return fbRemoteOnly; }

}  // namespace qvn
