// An in-memory GUI toolkit for unit tests of the core. Alerts are answered from a queue (then 1),
// every call is recorded in the shared journal, and ending the process unwinds to the test with
// ProcessEnded, after the termination protocol has run as a real toolkit runs it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui_toolkit.h"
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
  std::string title = "QVN Firmware Update";
  bool centered = false;
  bool shown = false;

 private:
  Journal& journal_;
};

class FakeApplication : public Application {
 public:
  explicit FakeApplication(Journal& journal) : journal_(journal) {}
  void ActivateIgnoringOtherApps() override;
  void Terminate(Sender sender) override;
  void OrderFrontStandardAboutPanel(Sender sender) override;
  ApplicationDelegate* delegate = nullptr;
  int terminateRequests = 0;

 private:
  Journal& journal_;
};

class FakeToolkit : public GuiToolkit {
 public:
  explicit FakeToolkit(Journal& journal);

  // The interface, as loading it connects it.
  InterfaceRefs Refs();
  FakeApplication app;
  FakeWindow window;
  FakeLabel currentVersion, newVersion, slaveQVNVersionLabel, slaveQVNVersion;
  FakeTextView instructions;
  InterfaceObject updateButton, aboutPanelController, textMode;

  std::deque<std::int32_t> answers;  // alert results in turn; then 1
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

 private:
  Journal& journal_;
};

}  // namespace qvn::testing
