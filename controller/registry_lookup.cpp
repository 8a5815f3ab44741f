// Placeholder until this file is written.
#include "controller/common_updater_controller.h"

namespace qvn {

bool CommonUpdaterController::GetPropertyFromPathNode(std::optional<RegistryValue>&, std::uint32_t,
                                                      const std::string&, const std::string&) {
  return false;
}
bool CommonUpdaterController::IsCorrectMachine() { return true; }
bool CommonUpdaterController::IsCorrectBoardID() { return true; }

}  // namespace qvn
