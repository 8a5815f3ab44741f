// The QVN controller's dialog preview: its own dialogs and the generic dialog of the codes it uses,
// then the shared preview, the up-to-date message and dialog 8 again; then the window is prepared
// and shown as at a normal launch.
#include "qvn/qvn_updater_controller.h"

namespace qvn {

void QVNUpdaterController::showAllDialogs() {
  for (const DialogCode code : {10, 31, 21, 11, 13, 14, 15, 16, 12, 19, 17, 18, 20}) {
    showDialog(code);
    fGeneralError = 0;
  }
  CommonUpdaterController::showAllDialogs();
  fGeneralError = 0;
  showUpToDate();
  fGeneralError = 0;
  showDialog(8);
  fGeneralError = 0;
  loadFirmwareFile();
  DoSetUp();
  window_->Center();
  window_->MakeKeyAndOrderFront(this);
}

}  // namespace qvn
