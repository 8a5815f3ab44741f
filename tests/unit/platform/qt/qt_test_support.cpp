// SPDX-License-Identifier: MIT
#include "tests/unit/platform/qt/qt_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <fstream>
#include <stdexcept>

#include "tests/support/temp_folder.h"

namespace qvn::qt::testing {

// Builds the toolkit under test and plays the person who answers its alerts. The constructor makes
// the folder, opens the transcript in it and creates the automation, because Remake hands the last
// two to the toolkit and wraps that in the recorder. LoadInterface has to run before refs can be
// used.
ToolkitRig::ToolkitRig(std::vector<std::int32_t> answers, QtOptions options) {
  dir = ::qvn::testing::NewTempFolder("qvn-qt-test").value();
  if (!transcript.Open(TranscriptPath().string())) throw std::runtime_error("no transcript");
  automation = std::make_unique<Automation>(transcript, std::move(answers), std::nullopt);
  Remake(std::move(options));
}

void ToolkitRig::Remake(QtOptions options) {
  if (options.printModule.empty()) options.printModule = QVN_PRINT_MODULE;
  // The recorder is built on *toolkit, so it goes first, and the old toolkit is gone before the
  // new one is made.
  recorded.reset();
  toolkit.reset();
  toolkit = std::make_unique<QtToolkit>(ToolkitContext{host, transcript, *automation},
                                        std::move(options));
  recorded = std::make_unique<RecordingToolkit>(*toolkit, transcript);
}

ToolkitRig::~ToolkitRig() {
  recorded.reset();
  toolkit.reset();
  RemoveFolder();
}

void ToolkitRig::RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

RecordingDelegate& ToolkitRig::LoadInterface() {
  toolkit->LoadInterface(recorded->Recording([this](const InterfaceRefs& loaded) {
    refs = loaded;
    auto delegate = std::make_unique<RecordingDelegate>();
    delegate->sayWillTerminate = true;
    // Kept before ownership passes to the caller, so the pointer lasts only as long as that owner
    // keeps the delegate. The callback must have run by the time LoadInterface returns it.
    delegate_ = delegate.get();
    return delegate;
  }));
  return *delegate_;
}

std::vector<nlohmann::json> ToolkitRig::Events() const {
  std::vector<nlohmann::json> events;
  std::ifstream in(TranscriptPath());
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  return events;
}

QDialog* ShownAboutPanel() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == "aboutPanel" && widget->isVisible())
      return qobject_cast<QDialog*>(widget);
  return nullptr;
}

void WhenMessageBoxShown(std::function<QAbstractButton*(QMessageBox&)> press) {
  // Call this before opening the alert, which blocks: the timer fires inside the alert's own event
  // loop.
  QTimer::singleShot(10, [press = std::move(press)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // No box yet, so it looks again 10 ms later, until one appears.
    if (box == nullptr) return WhenMessageBoxShown(press);
    if (QAbstractButton* button = press(*box)) button->click();
  });
}

}  // namespace qvn::qt::testing
