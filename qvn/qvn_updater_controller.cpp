// SPDX-License-Identifier: MIT
#include "qvn/qvn_updater_controller.h"

namespace qvn {

// Adds this controller's own launch and shutdown steps to the shared ones and supplies the
// application name for messages. In both hooks its own work comes first and the base class's
// handler runs last.
QVNUpdaterController::QVNUpdaterController(HostServices& host, GuiToolkit& toolkit,
                                           const InterfaceRefs& refs)
    : CommonUpdaterController(host, toolkit, refs),
      fibSlaveQVNVersionLabel(refs.slaveQVNVersionLabel),
      fibSlaveQVNVersion(refs.slaveQVNVersion),
      fibTextMode(refs.textMode) {}

void QVNUpdaterController::applicationDidFinishLaunching(const Notification& notification) {
  // A relaunch agent left by an earlier run must not start the updater once more.
  host_.RemoveFile(kRelaunchAgentPath);
  CommonUpdaterController::applicationDidFinishLaunching(notification);
}

void QVNUpdaterController::applicationWillTerminate(const Notification& notification) {
  // Only the optional texts and the version list are dropped; fUpdaterResult and fMachineType keep
  // their values.
  fEPMFile.reset();
  fQvnUtilFile.reset();
  fFlasherBaseFile.reset();
  fFlasherUpdateFile.reset();
  fFileVersionString.reset();
  fCurrentVersionString.reset();
  fSlaveQVNVersions.reset();
  CommonUpdaterController::applicationWillTerminate(notification);
}

std::string QVNUpdaterController::AppName() const {
  // The default covers messages built while fAppNameString is unset.
  return fAppNameString.value_or(kDefaultAppName);
}

}  // namespace qvn
