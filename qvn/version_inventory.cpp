// Placeholder until this file is written.
#include "qvn/qvn_updater_controller.h"

namespace qvn {

bool QVNUpdaterController::GetCurrentVersions() { return false; }

}  // namespace qvn
