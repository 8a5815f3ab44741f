// Placeholder until this file is written.
#include "qvn/qvn_updater_controller.h"

namespace qvn {

bool QVNUpdaterController::InitialRequirementsAreMet() { return false; }

}  // namespace qvn
