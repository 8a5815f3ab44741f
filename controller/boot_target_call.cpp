// The call of the boot-configuration tool that stages what the firmware starts at the next boot.
// The arguments are the subclass's; this frame runs the tool with administrator rights, waits for
// it, and ends the application when staging fails.
#include <cstdint>

#include "controller/common_updater_controller.h"

namespace qvn {
namespace {

constexpr const char* kBootmarkToolPath = "/usr/sbin/bootmark";
constexpr DialogCode kNoArgumentsCode = 3;
constexpr DialogCode kBootmarkFailedCode = 28;

}  // namespace

bool CommonUpdaterController::callBootmark(const ArgumentVector* Args) {
  const ArgumentVector noArguments;
  if (Args == nullptr) {
    Log("passed null args to callBootmark");
    showDialog(kNoArgumentsCode);
    RequestTerminate();
    Args = &noArguments;  // the request was refused: run the tool without arguments
  }
  std::int32_t status = 0;
  const bool launched = CallAEWP(kBootmarkToolPath, *Args, nullptr, true, &status);
  if (launched && status == 0) return true;

  Log("bResult 0x%x Status 0x%x returned from CallAEWP bootmark", {launched ? 1 : 0, status});
  fGeneralError = status;
  showDialog(kBootmarkFailedCode);
  // Nothing is pending any more, so the terminate request needs no confirmation.
  fbNeedsUpdate = false;
  RequestTerminate();
  return false;
}

}  // namespace qvn
