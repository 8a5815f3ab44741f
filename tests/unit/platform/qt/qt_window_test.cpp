// SPDX-License-Identifier: MIT
// The loaded interface of the Qt toolkit: the window as it first appears, its controls wired to
// the controller, the transcript of what the controller does to it, and closing it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "platform/qt/qt_interface.h"
#include "tests/unit/platform/qt/qt_test_support.h"

namespace qvn::qt::testing {
namespace {

// Drives the loaded window from both sides and compares what it shows with what is recorded. Calls
// through rig.refs or rig.recorded stand for the controller and leave events in the transcript,
// while clicks, triggers and key presses stand for the person and end up in the delegate's calls.
// Tests call LoadInterface before touching the window, since it fills in the refs and creates the
// delegate. Closing and quitting first ask the delegate, whose answer decides whether the process
// goes on.
TEST(QtWindowTest, TheWindowStartsWithItsTitleControlsAndTheSecondaryVersionHidden) {
  ToolkitRig rig;
  rig.LoadInterface();
  UpdaterWindow& window = rig.toolkit->interface().window;
  const InterfaceRefs refs = rig.toolkit->interface().Refs();

  EXPECT_EQ(refs.window->Title(), "QVN Firmware Update");
  EXPECT_EQ(window.windowTitle(), "QVN Firmware Update");
  // isHidden tells whether the widget itself was hidden. isVisible would be false for all of them
  // here, because the window has not been shown yet.
  EXPECT_TRUE(window.slaveVersionCaption()->isHidden());
  EXPECT_TRUE(window.slaveVersion()->isHidden());
  EXPECT_FALSE(window.currentVersion()->isHidden());
  EXPECT_FALSE(window.newVersion()->isHidden());
  EXPECT_TRUE(window.instructions()->isReadOnly());
  EXPECT_EQ(window.instructions()->lineWrapMode(), QTextEdit::WidgetWidth);
  EXPECT_EQ(window.restartButton()->text(), "&Restart");
  EXPECT_TRUE(window.restartButton()->isDefault());
  EXPECT_EQ(window.quitButton()->text(), "&Quit");
}

TEST(QtWindowTest, WhatTheControllerSetsIsShownAndRecorded) {
  ToolkitRig rig;
  rig.LoadInterface();
  UpdaterWindow& window = rig.toolkit->interface().window;
  const InterfaceRefs refs = rig.refs;

  refs.window->SetTitle("QVN Firmware Update [*] 1.0");
  // Markup on purpose: the label must show the tags as text, which the PlainText check below
  // confirms.
  refs.currentVersion->SetStringValue("<b>1.23f17</b>");
  refs.slaveQVNVersion->SetStringValue("1.23f16");
  refs.slaveQVNVersionLabel->SetHidden(false);
  refs.slaveQVNVersion->SetHidden(false);
  refs.instructions->SetString("Step 1.\n\nStep 2.\n");
  refs.window->Center();
  refs.window->MakeKeyAndOrderFront(nullptr);

  EXPECT_EQ(refs.window->Title(), "QVN Firmware Update [*] 1.0");
  // Qt takes "[*]" in a window title as the place of the modified mark, and a doubled one as the
  // literal text. The toolkit doubles it for Qt, while Title() still returns what was set.
  EXPECT_EQ(window.windowTitle(), "QVN Firmware Update [*][*] 1.0");  // "[*]" shown as it stands
  EXPECT_EQ(window.currentVersion()->text(), "<b>1.23f17</b>");
  EXPECT_EQ(window.currentVersion()->textFormat(), Qt::PlainText);
  EXPECT_TRUE(window.slaveVersion()->isVisible());
  EXPECT_EQ(window.instructions()->toPlainText(), "Step 1.\n\nStep 2.\n");
  EXPECT_TRUE(window.isVisible());

  std::vector<std::string> kinds;
  for (const auto& event : rig.Events()) kinds.push_back(event["ev"]);
  // One event for each call above, in the same order; SetHidden(false) is recorded as "visible"
  // with the value true.
  EXPECT_EQ(kinds, (std::vector<std::string>{"title", "label", "label", "visible", "visible",
                                             "instructions", "center", "show"}));
  // Index 3 is the first of the two "visible" events, after the title and two labels, so it
  // belongs to the caption.
  EXPECT_EQ(
      rig.Events()[3],
      (nlohmann::json{{"ev", "visible"}, {"name", "fibSlaveQVNVersionLabel"}, {"visible", true}}));
  window.hide();
}

TEST(QtWindowTest, ControlsAndMenuItemsSendTheirActions) {
  ToolkitRig rig;
  RecordingDelegate& delegate = rig.LoadInterface();
  UpdaterWindow& window = rig.toolkit->interface().window;

  window.restartButton()->click();
  // The Quit button sends "cancel", unlike the menu's Quit below, which asks "shouldTerminate".
  // The delegate's answer there does not end the process, so the test can go on.
  window.quitButton()->click();
  window.printAction()->trigger();
  window.aboutAction()->trigger();
  window.quitAction()->trigger();  // the application's Quit: a terminate request
  // Return: the focused button, or the default one when focus is elsewhere (the text).
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Sent straight to the widgets, so the result doesn't depend on which one has the focus: the
  // Quit button presses itself and gives "cancel", and the text passes Return on to the default
  // button, giving "startUpdate".
  QApplication::sendEvent(window.quitButton(), &enter);
  QApplication::sendEvent(window.instructions(), &enter);
  EXPECT_EQ(delegate.calls,
            (std::vector<std::string>{"startUpdate", "cancel", "print", "showAboutBox",
                                      "shouldTerminate", "cancel", "startUpdate"}));
}

// Nothing staged: no status line and no Withdraw Update, as the window always was.
TEST(QtWindowTest, WithdrawUpdateAppearsOnlyWithAStagedUpdate) {
  ToolkitRig rig;
  RecordingDelegate& delegate = rig.LoadInterface();
  UpdaterWindow& window = rig.toolkit->interface().window;
  EXPECT_TRUE(window.stagedStatus()->isHidden());
  EXPECT_FALSE(window.withdrawAction()->isVisible());
  EXPECT_EQ(window.withdrawAction()->text(), "&Withdraw Update");

  rig.recorded->SetStagedUpdateStatus("An update is staged.", true);
  EXPECT_FALSE(window.stagedStatus()->isHidden());
  EXPECT_EQ(window.stagedStatus()->text(), "An update is staged.");
  EXPECT_TRUE(window.withdrawAction()->isVisible());
  window.withdrawAction()->trigger();
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"withdrawUpdate"}));

  // The false takes away only the menu item; the status line stays to show the outcome.
  rig.recorded->SetStagedUpdateStatus("Withdrawn.", false);
  EXPECT_EQ(window.stagedStatus()->text(), "Withdrawn.");
  EXPECT_FALSE(window.withdrawAction()->isVisible());
  // Exactly two events: triggering Withdraw Update reaches the delegate but adds nothing to the
  // transcript.
  EXPECT_EQ(rig.Events(),
            (std::vector<nlohmann::json>{
                {{"ev", "staged-status"}, {"text", "An update is staged."}, {"withdraw", true}},
                {{"ev", "staged-status"}, {"text", "Withdrawn."}, {"withdraw", false}}}));
}

TEST(QtWindowTest, ARefusedCloseLeavesTheWindowOpen) {
  ToolkitRig rig;
  RecordingDelegate& delegate = rig.LoadInterface();
  UpdaterWindow& window = rig.toolkit->interface().window;
  window.show();

  // close() returns false when the window ignores the close event, which it does after the
  // delegate's refusal. The refusal is recorded as answer 0.
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(delegate.calls, std::vector<std::string>{"shouldTerminate"});
  const auto events = rig.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (nlohmann::json{{"ev", "terminate"}, {"answer", 0}}));
  // Hidden and not closed, because closing would ask the delegate again and be refused again.
  window.hide();
}

TEST(QtWindowDeathTest, AGrantedQuitRunsTheWillTerminateHandlerAndEnds) {
  ToolkitRig rig;
  RecordingDelegate& delegate = rig.LoadInterface();
  delegate.terminateAnswer = kTerminateNow;
  // The statement runs in a child process, which must exit with code 0 and write "willTerminate"
  // to its standard error. With the threadsafe style set in main, the child runs this test from
  // its start and so makes a rig of its own.
  EXPECT_EXIT(
      {
        rig.RemoveFolder();
        rig.toolkit->interface().window.quitAction()->trigger();
      },
      ::testing::ExitedWithCode(0), "willTerminate");
}

// Stands in for the user's default handler of one scheme.
class UrlCatcher : public QObject {
  Q_OBJECT
 public slots:
  // Qt calls this slot by its name, "open", through the meta-object. That needs Q_OBJECT and the
  // moc output included at the end of the file.
  void open(const QUrl& url) { opened << url.toString(); }

 public:
  QStringList opened;
};

TEST(QtWindowTest, OpenUrlOpensOnlyWhatMakesAUrl) {
  ToolkitRig rig;
  UrlCatcher catcher;
  // The handler holds for the whole process and points to a local object, so it is unset again
  // before catcher goes out of scope.
  QDesktopServices::setUrlHandler("qvn-test", &catcher, "open");
  EXPECT_TRUE(rig.recorded->OpenURL("qvn-test://support/article?id=1"));
  EXPECT_FALSE(rig.recorded->OpenURL("not a url"));
  EXPECT_FALSE(rig.recorded->OpenURL(""));
  QDesktopServices::unsetUrlHandler("qvn-test");

  // Only the first address got as far as the handler; the other two were turned down before it.
  EXPECT_EQ(catcher.opened, QStringList{"qvn-test://support/article?id=1"});
  const auto events = rig.Events();
  // Refused addresses are recorded too, with "valid" false, so three calls leave three events.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["valid"], true);
  EXPECT_EQ(events[1],
            (nlohmann::json{{"ev", "open-url"}, {"url", "not a url"}, {"valid", false}}));
}

}  // namespace
}  // namespace qvn::qt::testing

#include "qt_window_test.moc"
