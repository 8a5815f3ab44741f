// Placeholder until this file is written.
#include "controller/common_updater_controller.h"

namespace qvn {

void CommonUpdaterController::DoVEShutDown() {}
void CommonUpdaterController::DoHardShutDown() {}
bool CommonUpdaterController::IsShutDownNeeded() { return false; }

}  // namespace qvn
