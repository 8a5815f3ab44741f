// SPDX-License-Identifier: MIT
#include "platform/automation/recording_toolkit.h"

#include <utility>

#include "platform/automation/automation.h"
#include "platform/automation/transcript.h"

namespace qvn {

// Wraps the drawing toolkit so that its alerts, URL openings, staged status and interface calls
// reach the transcript. ApplicationMain gives it a wrapped factory; when the toolkit calls that
// with its drawn interface, the recorders are built and the controller receives their references.
// The factory captures this object, which must therefore outlive it.
int RecordingToolkit::ApplicationMain(int argc, char** argv,
                                      const DelegateFactory& makeController) {
  return drawing_.ApplicationMain(argc, argv, Recording(makeController));
}

DelegateFactory RecordingToolkit::Recording(DelegateFactory makeController) {
  return [this, makeController = std::move(makeController)](const InterfaceRefs& drawn) {
    // Kept in the member before the controller is made, because the references point into it. A
    // second call replaces it, so no earlier controller may still be using the old references.
    interface_ = std::make_unique<RecordedInterface>(drawn, drawing_, transcript_);
    return makeController(interface_->Refs());
  };
}

std::int32_t RecordingToolkit::RunAlertPanel(const std::string& message,
                                             const std::string& informative,
                                             const std::optional<std::string>& defaultButton,
                                             const std::optional<std::string>& alternateButton,
                                             const std::optional<std::string>& otherButton) {
  const std::int32_t result =
      drawing_.RunAlertPanel(message, informative, defaultButton, alternateButton, otherButton);
  // The event includes the button chosen, which is known only now; anything recorded while the
  // alert was open comes before it.
  transcript_.Alert(message, informative, defaultButton, alternateButton, otherButton, result);
  return result;
}

bool RecordingToolkit::OpenURL(const std::string& address) {
  const bool valid = MakesUrl(address);
  // A refused address is recorded too, with valid false. The caller gets this verdict, and the
  // drawing toolkit's own answer is not used.
  transcript_.OpenUrl(address, valid);
  if (valid) drawing_.OpenURL(address);
  return valid;
}

void RecordingToolkit::SetStagedUpdateStatus(const std::string& status, bool canWithdraw) {
  transcript_.StagedStatus(status, canWithdraw);
  drawing_.SetStagedUpdateStatus(status, canWithdraw);
}

}  // namespace qvn
