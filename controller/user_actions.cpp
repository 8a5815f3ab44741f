// Placeholder until this file is written.
#include "controller/common_updater_controller.h"

namespace qvn {

void CommonUpdaterController::startUpdate(Sender) {}
void CommonUpdaterController::cancel(Sender) {}
void CommonUpdaterController::print(Sender) {}
void CommonUpdaterController::showAboutBox(Sender) {}
void CommonUpdaterController::openURL(const std::string&) {}

}  // namespace qvn
