// SPDX-License-Identifier: MIT
// The QVN controller's own dialogs: the last flash ended in an error, the QVN may need a reset, the
// updater will not update over the current version; and the up-to-date message. Every other code
// goes on to the shared catalogue.
#include <optional>

#include "qvn/qvn_updater_controller.h"

namespace qvn {

std::int32_t QVNUpdaterController::showDialog(DialogCode code) {
  Log("QVNUpdaterController::showDialog:%d", {code});
  switch (code) {
    case dialog::kLastFlashError:
      return ShowLastFlashError();
    case dialog::kResetNeeded:
      return ShowResetAdvice();
    case dialog::kNoUpdate:
      return ShowWillNotUpdate();
    default:
      return CommonUpdaterController::showDialog(code);
  }
}

std::int32_t QVNUpdaterController::ShowLastFlashError() {
  const std::uint16_t line = fUpdaterResult.line();
  const std::uint64_t error = fUpdaterResult.error();
  // The error's bytes, most significant first.
  const auto e = [error](int byte) { return static_cast<std::uint8_t>(error >> (8 * byte)); };
  const std::int32_t result = MyRunAlertPanel(
      Loc("The last attempt to flash the QVN resulted in an unexpected error. Please try the "
          "update again now."),
      LocFormat("Internal Error Info:0x%02x%02x%02x%02x%02x%02x%02x%02x:%d",
                {e(7), e(6), e(5), e(4), e(3), e(2), e(1), e(0), line}),
      std::nullopt, std::nullopt, std::nullopt);
  Log("line %d 0x%x", {line, line});
  return result;
}

std::int32_t QVNUpdaterController::ShowResetAdvice() {
  const std::int32_t result =
      MyRunAlertPanel(Loc("Your QVN may need to be reset before it can be updated."),
                      LocFormat("For more information see %@", {kControllerResetArticleURL}),
                      std::nullopt, Loc("Open URL"), std::nullopt);
  if (result == kAlertAlternate) openURL(kControllerResetArticleURL);
  return result;
}

std::int32_t QVNUpdaterController::ShowWillNotUpdate() {
  // The dialog preview shows it before the current version has been read.
  const std::string version = fCurrentVersionString ? *fCurrentVersionString : Loc("unknown");
  return MyRunAlertPanel(
      LocFormat("The %@ will not update over your current QVN version of %@.",
                {AppName(), version}),
      Loc("Your computer does not meet the installation requirements for this update."),
      std::nullopt, std::nullopt, std::nullopt);
}

std::int32_t QVNUpdaterController::showUpToDate() {
  const std::string version = fAppVersString ? *fAppVersString : Loc("unknown");
  return MyRunAlertPanel(
      LocFormat("Your computer's QVN firmware is up-to-date with version %@ of the %@.",
                {version, AppName()}),
      "", std::nullopt, std::nullopt, std::nullopt);
}

}  // namespace qvn
