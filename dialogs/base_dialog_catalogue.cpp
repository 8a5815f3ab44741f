// Placeholder until this file is written.
#include "controller/common_updater_controller.h"

namespace qvn {

std::int32_t CommonUpdaterController::showDialog(DialogCode) { return kAlertDefault; }

}  // namespace qvn
