// Placeholder until this file is written.
#include "qvn/qvn_updater_controller.h"

namespace qvn {

bool QVNUpdaterController::isQVNResetNeeded() { return false; }
bool QVNUpdaterController::isUpdateNeeded() { return false; }

}  // namespace qvn
