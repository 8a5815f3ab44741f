// SPDX-License-Identifier: MIT
// The actions the user takes from the window: the update start, cancel, print, about, and the
// opening of support articles from the dialogs.
#include "controller/common_updater_controller.h"

namespace qvn {

void CommonUpdaterController::startUpdate(Sender) {
  if (!VerifyPluggedIn()) {
    showDialog(dialog::kNoACPower);
    return;
  }
  if (!GetRootAccess()) return;
  if (!callBootmark(nullptr)) RequestTerminate();
  // A staging found at launch kept its login item; a second one would start the updater twice.
  if (!fbRemoteOnly && !updateStaged_) AddLoginItem();
  // From here on a terminate request ends the process without the quit confirmation.
  fbStartedUpdate = true;
  DoVEShutDown();
  RequestTerminate();
}

void CommonUpdaterController::cancel(Sender) { RequestTerminate(); }

void CommonUpdaterController::print(Sender sender) {
  // Fit pagination stays the application-wide setting for later print operations.
  PrintInfo info = toolkit_.SharedPrintInfo();
  info.horizontalPagination = kFitPagination;
  toolkit_.SetSharedPrintInfo(info);
  fibInstructions->Print(sender);
}

void CommonUpdaterController::showAboutBox(Sender) { fibApp->OrderFrontStandardAboutPanel(this); }

// An address that makes no valid URL opens nothing; the outcome is not reported.
void CommonUpdaterController::openURL(const std::string& address) { toolkit_.OpenURL(address); }

}  // namespace qvn
