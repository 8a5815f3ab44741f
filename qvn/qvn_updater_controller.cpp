// Placeholder until this file is written.
#include "qvn/qvn_updater_controller.h"

namespace qvn {

QVNUpdaterController::QVNUpdaterController(HostServices& host, GuiToolkit& toolkit,
                                         const InterfaceRefs& refs)
    : CommonUpdaterController(host, toolkit, refs),
      fibSlaveQVNVersionLabel(refs.slaveQVNVersionLabel),
      fibSlaveQVNVersion(refs.slaveQVNVersion),
      fibTextMode(refs.textMode) {}
void QVNUpdaterController::applicationDidFinishLaunching(const Notification& notification) {
  CommonUpdaterController::applicationDidFinishLaunching(notification);
}
void QVNUpdaterController::applicationWillTerminate(const Notification& notification) {
  CommonUpdaterController::applicationWillTerminate(notification);
}

}  // namespace qvn
