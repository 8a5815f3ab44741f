// SPDX-License-Identifier: MIT
// The interface objects of the scripted toolkit: nothing is drawn. The window keeps its title for
// the controller to read; the application's terminate request is the automation's.
#pragma once

#include <string>

#include "platform/automation/automation.h"
#include "platform/gui_toolkit.h"

namespace qvn::scripted {

class ScriptedLabel : public Label {
 public:
  void SetStringValue(const std::string&) override {}
  void SetHidden(bool) override {}
};

class ScriptedTextView : public TextView {
 public:
  void SetString(const std::string&) override {}
  void Print(Sender) override {}
};

class ScriptedWindow : public Window {
 public:
  ScriptedWindow();
  std::string Title() override { return title_; }
  void SetTitle(const std::string& title) override { title_ = title; }
  void Center() override {}
  void MakeKeyAndOrderFront(Sender) override {}

 private:
  std::string title_;
};

class ScriptedApplication : public Application {
 public:
  explicit ScriptedApplication(Automation& automation) : automation_(automation) {}
  void ActivateIgnoringOtherApps() override {}
  void Terminate(Sender sender) override;
  void OrderFrontStandardAboutPanel(Sender) override {}
  ApplicationDelegate* delegate = nullptr;

 private:
  Automation& automation_;
};

}  // namespace qvn::scripted
