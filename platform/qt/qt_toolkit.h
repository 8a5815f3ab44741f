// SPDX-License-Identifier: MIT
// The Qt 6 Widgets toolkit: the real window and real modal alerts. Automated runs drive the same
// widgets: alerts are shown and then their button is pressed, the user actions click the window's
// buttons and trigger its menu items.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/interface_owner.h"
#include "platform/qt/print_module.h"
#include "platform/toolkit_factory.h"
#include "platform/ui/screenshots.h"

class QApplication;
class QDialog;
class QTextEdit;

namespace qvn::qt {

class AlertPanel;
class QtInterface;

// What the environment asks of an automated or recorded run.
struct QtOptions {
  // Alerts and prompts are answered by automation: QVN_ALERT_ANSWERS is given, or QVN_ACTIONS
  // drives the run.
  bool alertsAutomated = false;
  std::optional<std::filesystem::path> screenshots;  // QVN_SCREENSHOTS
  std::optional<std::string> printTo;                // QVN_PRINT_TO: a PDF file, no dialog
  std::filesystem::path printModule;                 // loaded the first time the person prints

  static QtOptions FromEnvironment(const Automation& automation);
};

class QtToolkit : public PlatformToolkit, public InterfaceOwner {
 public:
  QtToolkit(const ToolkitContext& context, QtOptions options);
  ~QtToolkit() override;

  int ApplicationMain(int argc, char** argv, const DelegateFactory& makeController) override;
  std::int32_t RunAlertPanel(const std::string& message, const std::string& informative,
                             const std::optional<std::string>& defaultButton,
                             const std::optional<std::string>& alternateButton,
                             const std::optional<std::string>& otherButton) override;
  PrintInfo SharedPrintInfo() override { return printInfo_; }
  void SetSharedPrintInfo(const PrintInfo& info) override { printInfo_ = info; }
  bool OpenURL(const std::string& address) override;
  void SetStagedUpdateStatus(const std::string& status, bool canWithdraw) override;
  bool PromptForRight(const std::string& message, const std::string& informative) override;
  std::optional<posix::PromptAnswer> AnswerTextPrompt(
      const std::string& prompt, std::size_t maxLength,
      const posix::EndingSignalCatcher& catcher) override;

  // Loads the main interface with its one controller and connects the controls to it; the
  // application object must exist.
  void LoadInterface(const DelegateFactory& makeController);
  QtInterface& interface() { return *interface_; }

  // For the interface objects.
  Screenshots& screenshots() override { return screenshots_; }
  void RequestTerminate() override;
  void ShowAboutPanel() override;
  void PrintInstructions(QTextEdit& view) override;

 private:
  // Shows the panel until a button is pressed (by automation when answer is given).
  std::int32_t RunModal(AlertPanel& panel, const std::string& kind,
                        std::optional<std::int32_t> answer);
  QWidget* AlertParent() const;
  void RunActionsFrom(std::size_t index);
  posix::PromptAnswer ReadAnswerLive(std::size_t maxLength,
                                     const posix::EndingSignalCatcher& catcher);
  posix::PromptAnswer AskAnswer(const std::string& prompt,
                                const posix::EndingSignalCatcher& catcher);
  // What the window shows, for the print module.
  PrintJob PrintJobFor(QTextEdit& view);

  ToolkitContext context_;
  QtOptions options_;
  Screenshots screenshots_;
  PrintInfo printInfo_;
  std::vector<std::string> arguments_;  // Qt's own copy; Qt removes the options it knows
  std::vector<char*> argv_;
  int argc_ = 0;
  std::unique_ptr<QApplication> application_;
  std::unique_ptr<QtInterface> interface_;
  std::unique_ptr<ApplicationDelegate> delegate_;
  QDialog* aboutPanel_ = nullptr;
  std::function<void()> refusePrompt_;  // set while the restart's text prompt waits
  PrintDocumentFunction print_ = nullptr;
};

}  // namespace qvn::qt
