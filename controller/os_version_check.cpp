// Placeholder until this file is written.
#include "controller/common_updater_controller.h"

namespace qvn {

bool CommonUpdaterController::HasMinOSVersionOf(std::int32_t, std::int32_t, std::int32_t) { return true; }
bool CommonUpdaterController::HasMinOSVersion() { return true; }
bool CommonUpdaterController::InitialRequirementsAreMet() { return true; }

}  // namespace qvn
