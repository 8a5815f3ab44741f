// SPDX-License-Identifier: MIT
// An in-memory GUI toolkit for unit tests of the core, driven by the automation layer as the real
// toolkits are: alerts are answered by its answers (then 1), an answer naming a button the alert
// does not show fails the run (status 3, one line on standard error), and the terminate request
// runs the automation's one termination sequence. Every call is recorded in the shared journal,
// and ending the process unwinds to the test with ProcessEnded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/automation.h"
#include "platform/automation/transcript.h"
#include "platform/gui_toolkit.h"
#include "platform/toolkit_titles.h"
#include "tests/fakes/journal.h"

namespace qvn::testing {

// Thrown where a real toolkit would end the process.
struct ProcessEnded {
  int status = 0;
};

struct FakeAlert {
  std::string message;
  std::string informative;
  std::optional<std::string> defaultButton, alternateButton, otherButton;
  std::int32_t result = kAlertDefault;
};

class FakeLabel : public Label {
 public:
  FakeLabel(Journal& journal, std::string_view name) : journal_(journal), name_(name) {}
  void SetStringValue(const std::string& text) override;
  void SetHidden(bool hidden) override;
  std::string text;
  bool hidden = false;

 private:
  Journal& journal_;
  std::string name_;
};

class FakeTextView : public TextView {
 public:
  explicit FakeTextView(Journal& journal) : journal_(journal) {}
  void SetString(const std::string& value) override;
  void Print(Sender sender) override;
  std::string text;
  int printed = 0;
  int printedPagination = -1;
  class FakeToolkit* toolkit = nullptr;

 private:
  Journal& journal_;
};

class FakeWindow : public Window {
 public:
  explicit FakeWindow(Journal& journal) : journal_(journal) {}
  std::string Title() override { return title; }
  void SetTitle(const std::string& value) override;
  void Center() override;
  void MakeKeyAndOrderFront(Sender sender) override;
  std::string title = kWindowTitle;
  bool centered = false;
  bool shown = false;

 private:
  Journal& journal_;
};

class FakeApplication : public Application {
 public:
  FakeApplication(Journal& journal, Automation& automation)
      : journal_(journal), automation_(automation) {}
  void ActivateIgnoringOtherApps() override;
  void Terminate(Sender sender) override;
  void OrderFrontStandardAboutPanel(Sender sender) override;
  ApplicationDelegate* delegate = nullptr;
  int terminateRequests = 0;

 private:
  Journal& journal_;
  Automation& automation_;
};

class FakeToolkit : public GuiToolkit {
  // First, so that the interface objects can be given them.
  Transcript transcript_;  // never opened: the journal is the fake's record
  Automation automation_;

 public:
  explicit FakeToolkit(Journal& journal);

  // The alert results in turn (then 1), as QVN_ALERT_ANSWERS gives them.
  void AnswerAlerts(std::vector<std::int32_t> results) {
    automation_.SetAlertAnswers(std::move(results));
  }

  // The interface, as loading it connects it.
  InterfaceRefs Refs();
  FakeApplication app;
  FakeWindow window;
  FakeLabel currentVersion, newVersion, slaveQVNVersionLabel, slaveQVNVersion;
  FakeTextView instructions;
  InterfaceObject updateButton, aboutPanelController, textMode;

  std::vector<FakeAlert> alerts;
  std::vector<std::string> openedURLs;
  PrintInfo printInfo;

  int ApplicationMain(int argc, char** argv, const DelegateFactory& makeController) override;
  std::int32_t RunAlertPanel(const std::string& message, const std::string& informative,
                             const std::optional<std::string>& defaultButton,
                             const std::optional<std::string>& alternateButton,
                             const std::optional<std::string>& otherButton) override;
  PrintInfo SharedPrintInfo() override { return printInfo; }
  void SetSharedPrintInfo(const PrintInfo& info) override { printInfo = info; }
  bool OpenURL(const std::string& address) override;
  void SetStagedUpdateStatus(const std::string& status, bool canWithdraw) override;

  // The window's staged-update status line (nullopt: none shown) and its Withdraw Update entry.
  std::optional<std::string> stagedStatus;
  bool withdrawOffered = false;

 private:
  Journal& journal_;
};

}  // namespace qvn::testing
