// SPDX-License-Identifier: MIT
// The preview of the shared controller's dialogs, each shown once in a fixed order.
#include "controller/common_updater_controller.h"

namespace qvn {

void CommonUpdaterController::showAllDialogs() {
  for (const DialogCode code :
       {dialog::kNoAlert, dialog::kNoACPower, dialog::kUnassigned4, dialog::kQuitConfirmation,
        dialog::kNoUpdate, dialog::kRestartFailed, dialog::kOSTooOld, dialog::kWrongModel,
        dialog::kPartitionScheme}) {
    showDialog(code);
    fGeneralError = 0;
  }
  // No reset after it: the detail code is still the 0 set after the partition-scheme dialog.
  showDialog(dialog::kUpdateInterrupted);
  showDialog(dialog::kRegistryLookupFailed);
  fGeneralError = 0;
}

}  // namespace qvn
