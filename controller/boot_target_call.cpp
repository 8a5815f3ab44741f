// Placeholder until this file is written.
#include "controller/common_updater_controller.h"

namespace qvn {

bool CommonUpdaterController::callBootmark(const ArgumentVector*) { return false; }

}  // namespace qvn
