// The preview of the shared controller's dialogs, each shown once in a fixed order.
#include "controller/common_updater_controller.h"

namespace qvn {

void CommonUpdaterController::showAllDialogs() {
  for (const DialogCode code : {22, 2, 4, 1, 8, 7, 6, 9, 26}) {
    showDialog(code);
    fGeneralError = 0;
  }
  // No reset after 45: the detail code is still the 0 set after 26.
  showDialog(45);
  showDialog(0);
  fGeneralError = 0;
}

}  // namespace qvn
