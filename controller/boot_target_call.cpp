// SPDX-License-Identifier: MIT
// The calls of the boot-configuration tool: the one that stages what the firmware starts at the
// next boot, and the one that clears it again. The staging arguments are the subclass's; this frame
// runs the tool with administrator rights, waits for it, and ends the application when staging
// fails.
#include <cstdint>

#include "controller/common_updater_controller.h"
#include "support/system_paths.h"

namespace qvn {
namespace {

// The tool's form that removes the staged boot target; it takes no other argument.
constexpr const char* kClearBootTargetArgument = "-clear";

}  // namespace

bool CommonUpdaterController::callBootmark(const ArgumentVector* Args) {
  const ArgumentVector noArguments;
  if (Args == nullptr) {
    Log("passed null args to callBootmark");
    showDialog(dialog::kNoBootmarkArguments);
    RequestTerminate();
    Args = &noArguments;  // the request was refused: run the tool without arguments
  }
  std::int32_t status = 0;
  const bool launched = CallAEWP(kBootmarkToolPath, *Args, nullptr, true, &status);
  if (launched && status == 0) return true;

  Log("bResult 0x%x Status 0x%x returned from CallAEWP bootmark", {launched ? 1 : 0, status});
  fGeneralError = status;
  showDialog(dialog::kBootmarkFailed);
  // Nothing is pending any more, so the terminate request needs no confirmation.
  fbNeedsUpdate = false;
  RequestTerminate();
  return false;
}

bool CommonUpdaterController::ClearBootTarget() {
  std::int32_t status = 0;
  if (CallAEWP(kBootmarkToolPath, {kClearBootTargetArgument}, nullptr, true, &status)) return true;
  Log("Status 0x%x returned from CallAEWP bootmark %s", {status, kClearBootTargetArgument});
  return false;
}

}  // namespace qvn
