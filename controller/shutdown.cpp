// SPDX-License-Identifier: MIT
// The restart at the end of the update start: the system event, and the text-prompt fallback that
// runs the shutdown tool when the system process cannot be reached.
#include <cstddef>
#include <cstdint>
#include <string>

#include "controller/common_updater_controller.h"
#include "support/system_paths.h"

namespace qvn {
namespace {

constexpr std::size_t kMaxAnswerLength = 255;

constexpr const char* kShutDownPrompt =
    "\nType 'y' when you are ready to shut down your computer and start\n"
    "the update process (a 'shutdown -h now' command will be issued\n"
    "to shut down your computer).  Any other input will cancel the\n"
    "update.\n\n"
    "Shut down and update your computer's firmware? (y):";
constexpr const char* kRestartPrompt =
    "\nType 'y' when you are ready to restart your computer and start\n"
    "the update process (a 'shutdown -r now' command will be issued\n"
    "to restart your computer).  Any other input will cancel the\n"
    "update.\n\n"
    "Restart and update your computer's firmware? (y):";
constexpr const char* kShutdownToolFailed =
    "An error occurred attempting to shut down your computer.\n"
    "Please shut down your computer manually.\n";
constexpr const char* kCancelled = "\nQuiting, your firmware will not be updated\n";
constexpr const char* kNotWithdrawn =
    "The staged update could not be withdrawn: it will run at the next restart.\n";

bool IsYes(const std::string& answer) {
  return !answer.empty() && (answer.front() == 'y' || answer.front() == 'Y');
}

}  // namespace

void CommonUpdaterController::DoVEShutDown() {
  if (IsRunningRemotely()) {
    DoHardShutDown();
    return;
  }
  const SystemEvent event = IsShutDownNeeded() ? SystemEvent::kShutDown : SystemEvent::kRestart;
  const std::int16_t status = host_.SendSystemEvent(event);
  if (status == kSystemProcessNotFound) {
    DoHardShutDown();
    return;
  }
  if (status != 0) {
    Log("Got error 0x%x shutting down.", {static_cast<std::int32_t>(status)});
    showDialog(dialog::kRestartFailed);
  }
}

void CommonUpdaterController::DoHardShutDown() {
  InputWord answer{"y"};
  if (!fbNoUserPrompt)
    answer = host_.ReadStandardInputWord(IsShutDownNeeded() ? kShutDownPrompt : kRestartPrompt,
                                         kMaxAnswerLength);
  if (IsYes(answer.text)) {
    host_.ReleaseEndingSignals();  // accepted: the staging stays, whatever ends the updater
    const ArgumentVector args{IsShutDownNeeded() ? "-h" : "-r", "now"};
    if (!CallAEWP(kShutdownToolPath, args, nullptr, false, nullptr))
      host_.WriteStandardOutput(kShutdownToolFailed);
  } else {
    // The host holds the signals that come from here on until both steps of the withdrawal are
    // done: a refusal cut short would leave the update staged for the next restart.
    host_.WriteStandardOutput(kCancelled);
    if (!WithdrawStaging()) host_.WriteStandardOutput(kNotWithdrawn);
    // Told to end while the prompt waited: refused as a typed "no", then ended as the signal ends.
    if (answer.interrupted) host_.EndAsInterrupted();
    host_.ReleaseEndingSignals();
  }
  RequestTerminate();
}

// A refused restart must not leave the flash to the next restart the user makes for other reasons.
// The login item goes only with the boot target: a staging that stays is reported after the restart
// that flashes it.
bool CommonUpdaterController::WithdrawStaging() {
  if (!ClearBootTarget()) return false;
  RemoveLoginItems();
  return true;
}

bool CommonUpdaterController::IsShutDownNeeded() { return false; }

}  // namespace qvn
