// Placeholder until this file is written.
#include "controller/common_updater_controller.h"

namespace qvn {

void CommonUpdaterController::RemoveLoginItems() {}
void CommonUpdaterController::AddLoginItem() {}

}  // namespace qvn
