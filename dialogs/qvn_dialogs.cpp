// Placeholder until this file is written.
#include "qvn/qvn_updater_controller.h"

namespace qvn {

std::int32_t QVNUpdaterController::showDialog(DialogCode code) {
  return CommonUpdaterController::showDialog(code);
}
std::int32_t QVNUpdaterController::showUpToDate() { return kAlertDefault; }

}  // namespace qvn
