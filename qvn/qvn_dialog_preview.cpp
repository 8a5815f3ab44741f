// SPDX-License-Identifier: MIT
// The QVN controller's dialog preview: its own dialogs and the generic dialog of the codes it uses,
// then the shared preview, the up-to-date message and the will-not-update dialog again; then the
// window is prepared and shown as at a normal launch.
#include "qvn/qvn_updater_controller.h"

namespace qvn {

void QVNUpdaterController::showAllDialogs() {
  for (const DialogCode code :
       {dialog::kLastFlashError, dialog::kResetNeeded, dialog::kNoFirmwareFile,
        dialog::kFirmwareNameNotQvn, dialog::kUnassigned13, dialog::kFlasherMissing,
        dialog::kUnassigned15, dialog::kUnassigned16, dialog::kVersionsUnreadable,
        dialog::kFirmwareUnreadable, dialog::kNoVersionPrefix, dialog::kInvalidFileVersion,
        dialog::kNotQvnFile}) {
    showDialog(code);
    fGeneralError = 0;
  }
  CommonUpdaterController::showAllDialogs();
  fGeneralError = 0;
  showUpToDate();
  fGeneralError = 0;
  showDialog(dialog::kNoUpdate);
  fGeneralError = 0;
  loadFirmwareFile();
  DoSetUp();
  window_->Center();
  window_->MakeKeyAndOrderFront(this);
}

}  // namespace qvn
