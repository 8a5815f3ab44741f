// SPDX-License-Identifier: MIT
// The scripted toolkit: the automation toolkit. Alerts and the host's prompt are answered from
// QVN_ALERT_ANSWERS, the user actions come from QVN_ACTIONS, and once they are done the run ends
// idle. Nothing is shown: the transcript, recorded around it, is all there is to see.
#include <memory>

#include "platform/scripted/scripted_interface.h"
#include "platform/toolkit_factory.h"

namespace qvn::scripted {
namespace {

class ScriptedToolkit : public PlatformToolkit {
 public:
  explicit ScriptedToolkit(const ToolkitContext& context)
      : automation_(context.automation), app_(automation_) {}

  int ApplicationMain(int, char**, const DelegateFactory& makeController) override {
    const std::unique_ptr<ApplicationDelegate> controller = makeController(Refs());
    app_.delegate = controller.get();
    controller->applicationDidFinishLaunching(Notification{});
    automation_.RunActions(*controller, app_, &updateButton_);
    automation_.GoIdle();
  }

  std::int32_t RunAlertPanel(const std::string&, const std::string&,
                             const std::optional<std::string>&,
                             const std::optional<std::string>& alternateButton,
                             const std::optional<std::string>& otherButton) override {
    return automation_.AnswerAlert(alternateButton.has_value(), otherButton.has_value());
  }

  PrintInfo SharedPrintInfo() override { return printInfo_; }
  void SetSharedPrintInfo(const PrintInfo& info) override { printInfo_ = info; }

  // Asked only for an address that makes a URL; there is nothing to open it with.
  bool OpenURL(const std::string&) override { return true; }

  // Nothing is shown; the transcript records the status.
  void SetStagedUpdateStatus(const std::string&, bool) override {}

  bool PromptForRight(const std::string&, const std::string&) override {
    return automation_.AnswerPrompt();
  }

 private:
  InterfaceRefs Refs() {
    return InterfaceRefs{
        &app_,          &window_,     &currentVersion_,       &newVersion_,      &instructions_,
        &updateButton_, &aboutPanel_, &slaveQVNVersionLabel_, &slaveQVNVersion_, &textMode_};
  }

  Automation& automation_;
  PrintInfo printInfo_;
  ScriptedApplication app_;
  ScriptedWindow window_;
  ScriptedLabel currentVersion_, newVersion_, slaveQVNVersionLabel_, slaveQVNVersion_;
  ScriptedTextView instructions_;
  InterfaceObject updateButton_, aboutPanel_, textMode_;
};

}  // namespace
}  // namespace qvn::scripted

namespace qvn {

std::unique_ptr<PlatformToolkit> CreateScriptedToolkit(const ToolkitContext& context) {
  return std::make_unique<scripted::ScriptedToolkit>(context);
}

}  // namespace qvn
