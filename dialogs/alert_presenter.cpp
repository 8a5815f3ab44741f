// Placeholder until this file is written.
#include "controller/common_updater_controller.h"

namespace qvn {

// Answers every alert with kAlertDefault at once, ignoring the texts and displaying nothing, so a
// caller that compares the result with that value takes its default branch without waiting for the
// user.
std::int32_t CommonUpdaterController::MyRunAlertPanel(const std::string&, const std::string&,
                                                      const std::optional<std::string>&,
                                                      const std::optional<std::string>&,
                                                      const std::optional<std::string>&) {
  return kAlertDefault;
}
std::int32_t CommonUpdaterController::MyRunAlertPanel(const std::string&, const std::string&) {
  return kAlertDefault;
}

}  // namespace qvn
