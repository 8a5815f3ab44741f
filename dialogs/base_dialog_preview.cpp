// Placeholder until this file is written.
#include "controller/common_updater_controller.h"

namespace qvn {

void CommonUpdaterController::showAllDialogs() {}

}  // namespace qvn
