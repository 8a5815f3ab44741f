// Placeholder until this file is written.
#include "qvn/qvn_updater_controller.h"

namespace qvn {

void QVNUpdaterController::getQvnUtilResult() {}

}  // namespace qvn
