// SPDX-License-Identifier: MIT
// The termination protocol: whether a terminate request is granted, and what the controller gives
// up before the process ends.
#include "controller/common_updater_controller.h"

namespace qvn {

bool CommonUpdaterController::reallyQuit() {
  return showDialog(dialog::kQuitConfirmation) == kAlertDefault;
}

unsigned CommonUpdaterController::applicationShouldTerminate(Application&) {
  if (!fbNeedsUpdate || fbStartedUpdate) return kTerminateNow;
  return reallyQuit() ? kTerminateNow : kTerminateCancel;
}

void CommonUpdaterController::applicationWillTerminate(const Notification&) {
  // The administrator rights end with the process.
  if (fAuthRef != kNoHandle) {
    host_.AuthFree(fAuthRef, true);
    fAuthRef = kNoHandle;
  }
  fFirmwareFileName.reset();
  fProductName.reset();
  fAppNameString.reset();
  fAppVersString.reset();
  fCleanupString.reset();
}

}  // namespace qvn
