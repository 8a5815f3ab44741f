// Placeholder until this file is written.
#include "controller/common_updater_controller.h"

namespace qvn {

bool CommonUpdaterController::GetRootAccess() { return false; }
bool CommonUpdaterController::CallAEWP(const std::string&, const ArgumentVector&, HostPipe**, bool,
                                       std::int32_t*) {
  return false;
}
bool CommonUpdaterController::WaitForCompletion(std::int32_t&) { return false; }

}  // namespace qvn
