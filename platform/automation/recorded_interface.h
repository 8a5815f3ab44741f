// SPDX-License-Identifier: MIT
// The interface references the controller holds: each of a toolkit's drawing objects behind a
// recorder that writes its transcript event, so that a toolkit only draws and every toolkit
// records the same events. The recorder owns the names the transcript gives the labels.
#pragma once

#include <string_view>

#include "platform/gui_toolkit.h"

namespace qvn {

class Transcript;

// The names of the window's labels, after the references that hold them.
struct LabelNames {
  static constexpr std::string_view kCurrentVersion = "fibCurrentVersion";
  static constexpr std::string_view kNewVersion = "fibNewVersion";
  static constexpr std::string_view kSlaveQVNVersionLabel = "fibSlaveQVNVersionLabel";
  static constexpr std::string_view kSlaveQVNVersion = "fibSlaveQVNVersion";
};

// label and visible events.
class RecordingLabel : public Label {
 public:
  RecordingLabel(Label& drawn, std::string_view name, Transcript& transcript)
      : drawn_(drawn), name_(name), transcript_(transcript) {}
  void SetStringValue(const std::string& text) override;
  void SetHidden(bool hidden) override;

 private:
  Label& drawn_;
  std::string_view name_;
  Transcript& transcript_;
};

// instructions and print events; print gives the shared print settings' pagination.
class RecordingTextView : public TextView {
 public:
  RecordingTextView(TextView& drawn, GuiToolkit& printSettings, Transcript& transcript)
      : drawn_(drawn), printSettings_(printSettings), transcript_(transcript) {}
  void SetString(const std::string& text) override;
  void Print(Sender sender) override;

 private:
  TextView& drawn_;
  GuiToolkit& printSettings_;
  Transcript& transcript_;
};

// title, center and show events.
class RecordingWindow : public Window {
 public:
  RecordingWindow(Window& drawn, Transcript& transcript) : drawn_(drawn), transcript_(transcript) {}
  std::string Title() override { return drawn_.Title(); }
  void SetTitle(const std::string& title) override;
  void Center() override;
  void MakeKeyAndOrderFront(Sender sender) override;

 private:
  Window& drawn_;
  Transcript& transcript_;
};

// activate and about events. The terminate request records itself (Automation).
class RecordingApplication : public Application {
 public:
  RecordingApplication(Application& drawn, Transcript& transcript)
      : drawn_(drawn), transcript_(transcript) {}
  void ActivateIgnoringOtherApps() override;
  void Terminate(Sender sender) override { drawn_.Terminate(sender); }
  void OrderFrontStandardAboutPanel(Sender sender) override;

 private:
  Application& drawn_;
  Transcript& transcript_;
};

// The recorded interface of one loaded main interface. The objects the updater never operates on
// are handed on as drawn.
class RecordedInterface {
 public:
  RecordedInterface(const InterfaceRefs& drawn, GuiToolkit& printSettings, Transcript& transcript);
  RecordedInterface(const RecordedInterface&) = delete;
  RecordedInterface& operator=(const RecordedInterface&) = delete;

  const InterfaceRefs& Refs() const { return refs_; }

 private:
  RecordingApplication app_;
  RecordingWindow window_;
  RecordingLabel currentVersion_, newVersion_, slaveQVNVersionLabel_, slaveQVNVersion_;
  RecordingTextView instructions_;
  InterfaceRefs refs_;
};

}  // namespace qvn
