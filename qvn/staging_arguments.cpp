// Placeholder until this file is written.
#include "qvn/qvn_updater_controller.h"

namespace qvn {

bool QVNUpdaterController::callBootmark(const ArgumentVector*) { return false; }

}  // namespace qvn
