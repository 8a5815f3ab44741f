// SPDX-License-Identifier: MIT
// The boot-target tool's arguments: the flasher as the firmware application to start at the next
// boot, the payload, and the flasher's own options. A payload the machine's firmware would refuse
// for its signature is not staged, so that nobody restarts for a flash that cannot happen.
#include "qvn/qvn_updater_controller.h"

namespace qvn {
namespace {

// The flasher's options travel as one argument, quotes included; the flasher finds the payload in
// the NVRAM variable named here.
std::string FlasherOptions() {
  std::string options = "\"-wv -LoadApp efi-vorlix-payload0-data";
  options += " -restart\"";
  return options;
}

}  // namespace

bool QVNUpdaterController::callBootmark(const ArgumentVector*) {
  if (!fQvnUtilFile || !fFirmwareFileName) {
    // Staging without both files would hand the tool an incomplete vector; fail as staging does.
    Log("Can't stage the update: no %@ path for bootmark", {fQvnUtilFile ? "firmware" : "flasher"});
    fGeneralError = 0;
    showDialog(dialog::kBootmarkFailed);
    fbNeedsUpdate = false;
    RequestTerminate();
    return false;
  }
  if (const auto problem = host_.FirmwarePayloadProblem(*fFirmwareFileName)) {
    // The flasher would refuse it after the restart; it is a damaged resource of the bundle.
    Log("Can't stage the update: %@", {*problem});
    fGeneralError = kResourcesLine;
    showDialog(dialog::kMissingResources);
    fbNeedsUpdate = false;
    RequestTerminate();
    return false;
  }
  const ArgumentVector args{"-mount",    "/",
                            "-firmware", host_.FileSystemRepresentation(*fQvnUtilFile),
                            "-payload",  host_.FileSystemRepresentation(*fFirmwareFileName),
                            "-options",  FlasherOptions(),
                            "--verbose"};
  return CommonUpdaterController::callBootmark(&args);
}

}  // namespace qvn
