// SPDX-License-Identifier: MIT
#include "controller/common_updater_controller.h"

namespace qvn {

// Binds the controller to its host, toolkit and interface objects, and gives its operations their
// common way to quit, log and fetch user texts. The references and pointers are kept without
// ownership, so the objects behind them must outlive the controller.
CommonUpdaterController::CommonUpdaterController(HostServices& host, GuiToolkit& toolkit,
                                                 const InterfaceRefs& refs)
    : host_(host),
      toolkit_(toolkit),
      window_(refs.window),
      fibApp(refs.app),
      fibCurrentVersion(refs.currentVersion),
      fibNewVersion(refs.newVersion),
      fibInstructions(refs.instructions),
      fibUpdateButton(refs.updateButton),
      fAboutPanelController(refs.aboutPanelController) {}

void CommonUpdaterController::RequestTerminate() { fibApp->Terminate(this); }

void CommonUpdaterController::Log(std::string_view format, std::initializer_list<FormatArg> args) {
  host_.ConsoleLog(FormatText(format, args));
}

std::string CommonUpdaterController::Loc(const char* key) { return host_.LocalizedString(key); }

std::string CommonUpdaterController::LocFormat(const char* key,
                                               std::initializer_list<FormatArg> args) {
  // The lookup needs the key with its placeholders still in it; filling first would put values
  // such as version numbers into the key.
  return FormatText(host_.LocalizedString(key), args);
}

}  // namespace qvn
