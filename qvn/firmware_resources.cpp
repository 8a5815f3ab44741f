// Placeholder until this file is written.
#include "qvn/qvn_updater_controller.h"

namespace qvn {

void QVNUpdaterController::loadFirmwareFile() {}
void QVNUpdaterController::DoSetUp() {}
void QVNUpdaterController::setInstructions() {}

}  // namespace qvn
