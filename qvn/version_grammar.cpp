// Placeholder until this file is written.
#include "qvn/qvn_updater_controller.h"

namespace qvn {

bool QVNUpdaterController::parseFileVersion(const std::string&, std::uint8_t&, std::uint8_t&,
                                           std::uint8_t&, std::uint16_t&) {
  return false;
}

}  // namespace qvn
