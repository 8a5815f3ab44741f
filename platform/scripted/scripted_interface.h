// The interface objects of the scripted toolkit: nothing is drawn; every change is recorded in the
// transcript.
#pragma once

#include <string>

#include "platform/automation/automation.h"
#include "platform/automation/transcript.h"
#include "platform/gui_toolkit.h"

namespace qvn::scripted {

class ScriptedLabel : public Label {
 public:
  ScriptedLabel(Transcript& transcript, std::string name, bool hidden)
      : transcript_(transcript), name_(std::move(name)), hidden_(hidden) {}
  void SetStringValue(const std::string& text) override;
  void SetHidden(bool hidden) override;
  bool hidden() const { return hidden_; }

 private:
  Transcript& transcript_;
  std::string name_;
  bool hidden_;
};

class ScriptedTextView : public TextView {
 public:
  ScriptedTextView(Transcript& transcript, const PrintInfo& printInfo)
      : transcript_(transcript), printInfo_(printInfo) {}
  void SetString(const std::string& text) override;
  void Print(Sender sender) override;

 private:
  Transcript& transcript_;
  const PrintInfo& printInfo_;  // the toolkit's shared print settings
};

class ScriptedWindow : public Window {
 public:
  explicit ScriptedWindow(Transcript& transcript);
  std::string Title() override { return title_; }
  void SetTitle(const std::string& title) override;
  void Center() override;
  void MakeKeyAndOrderFront(Sender sender) override;

 private:
  Transcript& transcript_;
  std::string title_;
};

class ScriptedApplication : public Application {
 public:
  ScriptedApplication(Transcript& transcript, Automation& automation)
      : transcript_(transcript), automation_(automation) {}
  void ActivateIgnoringOtherApps() override;
  void Terminate(Sender sender) override;
  void OrderFrontStandardAboutPanel(Sender sender) override;
  ApplicationDelegate* delegate = nullptr;

 private:
  Transcript& transcript_;
  Automation& automation_;
};

}  // namespace qvn::scripted
