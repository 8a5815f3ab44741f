// Placeholder until this file is written.
#include "controller/common_updater_controller.h"

namespace qvn {

bool CommonUpdaterController::VerifyPluggedIn() { return true; }
bool CommonUpdaterController::HasMinBatteryCharge(std::int32_t) { return true; }

}  // namespace qvn
