// SPDX-License-Identifier: MIT
// The one presenter of every alert. Texts and button titles arrive looked up and filled; the
// presenter hands them to the toolkit unchanged and returns the button pressed.
#include "controller/common_updater_controller.h"

namespace qvn {

std::int32_t CommonUpdaterController::MyRunAlertPanel(
    const std::string& message, const std::string& SubText,
    const std::optional<std::string>& Button, const std::optional<std::string>& AltButton,
    const std::optional<std::string>& OtherButton) {
  return toolkit_.RunAlertPanel(message, SubText, Button, AltButton, OtherButton);
}

std::int32_t CommonUpdaterController::MyRunAlertPanel(const std::string& message,
                                                      const std::string& SubText) {
  return MyRunAlertPanel(message, SubText, std::nullopt, std::nullopt, std::nullopt);
}

}  // namespace qvn
