// SPDX-License-Identifier: MIT
// Shared pieces of the Qt toolkit tests: a transcript in a temporary folder read back as JSON
// events, a toolkit on the fake host, and a person's hand for the modal alerts.
#pragma once

#include <QString>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/automation/automation.h"
#include "platform/automation/recording_toolkit.h"
#include "platform/automation/transcript.h"
#include "platform/qt/qt_toolkit.h"
#include "tests/fakes/fake_host.h"
#include "tests/fakes/recording_delegate.h"

class QAbstractButton;
class QDialog;
class QMessageBox;

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace qvn::qt::testing {

using ::qvn::testing::RecordingDelegate;

// A toolkit with its transcript and automation in a fresh temporary folder, and the toolkit as
// the entry runs it, with the transcript recorded around it.
class ToolkitRig {
 public:
  explicit ToolkitRig(std::vector<std::int32_t> answers = {}, QtOptions options = {});
  ~ToolkitRig();

  // A new toolkit with these options in place of the rig's.
  void Remake(QtOptions options);
  // Removes the rig's folder now, for a statement that ends the process: a death test's child
  // ends with _exit and never runs the destructor. The open transcript is still written.
  void RemoveFolder();

  std::filesystem::path dir;
  ::qvn::testing::Journal journal;
  ::qvn::testing::FakeHost host{journal};
  Transcript transcript;
  std::unique_ptr<Automation> automation;
  std::unique_ptr<QtToolkit> toolkit;
  std::unique_ptr<RecordingToolkit> recorded;
  InterfaceRefs refs;  // the recorded interface, once loaded

  // Loads the interface with a RecordingDelegate, which the rig keeps.
  RecordingDelegate& LoadInterface();
  std::vector<nlohmann::json> Events() const;
  std::filesystem::path TranscriptPath() const { return dir / "transcript.jsonl"; }

 private:
  RecordingDelegate* delegate_ = nullptr;
};

// The about panel on screen, or nullptr (panels of earlier tests may linger hidden).
QDialog* ShownAboutPanel();

// Once a modal message box is up, hands it to press, which answers the button to click (as a
// person would) after looking at the box.
void WhenMessageBoxShown(std::function<QAbstractButton*(QMessageBox&)> press);

}  // namespace qvn::qt::testing
