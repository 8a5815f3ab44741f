// SPDX-License-Identifier: MIT
// A toolkit with its transcript: wraps the toolkit that draws, records the alert and open-url
// events, decides which texts make a URL, and hands the controller the recorded interface
// (RecordedInterface) in place of the drawn one. The entry runs every toolkit behind it, so no
// toolkit records these events itself and none can leave one out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/automation/recorded_interface.h"
#include "platform/toolkit_factory.h"

namespace qvn {

class RecordingToolkit : public PlatformToolkit {
 public:
  RecordingToolkit(PlatformToolkit& drawing, Transcript& transcript)
      : drawing_(drawing), transcript_(transcript) {}

  int ApplicationMain(int argc, char** argv, const DelegateFactory& makeController) override;
  // makeController as the drawing toolkit calls it: handed the recorded interface.
  DelegateFactory Recording(DelegateFactory makeController);

  // The alert is recorded once it has been answered.
  std::int32_t RunAlertPanel(const std::string& message, const std::string& informative,
                             const std::optional<std::string>& defaultButton,
                             const std::optional<std::string>& alternateButton,
                             const std::optional<std::string>& otherButton) override;
  PrintInfo SharedPrintInfo() override { return drawing_.SharedPrintInfo(); }
  void SetSharedPrintInfo(const PrintInfo& info) override { drawing_.SetSharedPrintInfo(info); }
  // The drawing toolkit is asked to open only an address that MakesUrl accepts.
  bool OpenURL(const std::string& address) override;
  void SetStagedUpdateStatus(const std::string& status, bool canWithdraw) override;
  // The host's prompt is the host's to record.
  bool PromptForRight(const std::string& message, const std::string& informative) override {
    return drawing_.PromptForRight(message, informative);
  }
  std::optional<posix::PromptAnswer> AnswerTextPrompt(
      const std::string& prompt, std::size_t maxLength,
      const posix::EndingSignalCatcher& catcher) override {
    return drawing_.AnswerTextPrompt(prompt, maxLength, catcher);
  }

 private:
  PlatformToolkit& drawing_;
  Transcript& transcript_;
  std::unique_ptr<RecordedInterface> interface_;
};

}  // namespace qvn
