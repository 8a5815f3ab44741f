// SPDX-License-Identifier: MIT
// The Qt toolkit from the keyboard: Tab walks the window's controls, each named and drawn
// differently when focused; Restart and Quit have mnemonics of their own in every shipped
// language; Ctrl+Q quits whatever the platform's own Quit key; Escape closes the about panel.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/qt/qt_interface.h"
#include "tests/unit/platform/qt/qt_test_support.h"

namespace qvn::qt::testing {
namespace {

void ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

void PressTab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

TEST(QtKeyboardTest, TabWalksTheControlsEachNamedAndShowingItsFocus) {
  ToolkitRig rig;
  rig.LoadInterface();
  UpdaterWindow& window = rig.toolkit->interface().window;
  rig.refs.instructions->SetString("Step 1.\n\nStep 2.\n");
  ShowActive(window);

  std::vector<QWidget*> stops{QApplication::focusWidget()};
  for (PressTab(); QApplication::focusWidget() != stops.front() && stops.size() < 10; PressTab())
    stops.push_back(QApplication::focusWidget());
  EXPECT_EQ(stops, (std::vector<QWidget*>{window.restartButton(), window.quitButton(),
                                          window.instructions()}));

  for (std::size_t i = 0; i < stops.size(); ++i) {
    QWidget* stop = stops[i];
    const QString name = QAccessible::queryAccessibleInterface(stop)->text(QAccessible::Name);
    EXPECT_FALSE(name.isEmpty()) << stop->metaObject()->className();
    // Drawn with the focus on the stop before it, then with Tab's focus on it.
    stops[(i + stops.size() - 1) % stops.size()]->setFocus(Qt::TabFocusReason);
    const QImage unfocused = stop->grab().toImage();
    PressTab();
    ASSERT_EQ(QApplication::focusWidget(), stop);
    EXPECT_TRUE(stop->grab().toImage() != unfocused)
        << "no visible focus on " << name.toStdString();
  }
  window.hide();
}

// LANGUAGE for the lifetime of the scope; the catalogues are bound by the tests' main.
class Language {
 public:
  explicit Language(const char* language) { setenv("LANGUAGE", language, 1); }
  ~Language() { unsetenv("LANGUAGE"); }
};

TEST(QtKeyboardTest, RestartAndQuitHaveMnemonicsOfTheirOwnInEveryLanguage) {
  for (const char* language : {"en", "de", "es", "fr", "it", "ja"}) {
    SCOPED_TRACE(language);
    const Language scope(language);
    ToolkitRig rig;
    RecordingDelegate& delegate = rig.LoadInterface();
    UpdaterWindow& window = rig.toolkit->interface().window;
    ShowActive(window);

    // The window's mnemonics: the menu bar's and the two buttons'.
    std::vector<QKeySequence> keys;
    for (const QAction* menu : window.menuBar()->actions())
      keys.push_back(QKeySequence::mnemonic(menu->text()));
    const QKeySequence restart = QKeySequence::mnemonic(window.restartButton()->text());
    const QKeySequence quit = QKeySequence::mnemonic(window.quitButton()->text());
    keys.push_back(restart);
    keys.push_back(quit);
    for (const QKeySequence& key : keys) EXPECT_FALSE(key.isEmpty());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end())
        << window.restartButton()->text().toStdString() << ", "
        << window.quitButton()->text().toStdString();

    // A mnemonic presses its button as a click would, a moment later.
    for (const QKeySequence& key : {restart, quit})
      QTest::keyClick(&window, key[0].key(), key[0].keyboardModifiers());
    EXPECT_TRUE(QTest::qWaitFor([&delegate] { return delegate.calls.size() >= 2; }));
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"startUpdate", "cancel"}));
    window.hide();
  }
}

// The offscreen platform's theme, like some desktop themes, gives QKeySequence::Quit no key.
TEST(QtKeyboardTest, CtrlQQuitsWhateverThePlatformsQuitKey) {
  ToolkitRig rig;
  RecordingDelegate& delegate = rig.LoadInterface();
  UpdaterWindow& window = rig.toolkit->interface().window;
  ShowActive(window);
  for (QWidget* focus : {static_cast<QWidget*>(window.restartButton()),
                         static_cast<QWidget*>(window.instructions())}) {
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
  }
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"shouldTerminate", "shouldTerminate"}));
  window.hide();
}

TEST(QtKeyboardTest, EscapeClosesTheAboutPanelWhereverItsFocus) {
  ToolkitRig rig;
  rig.host.plainInfo->supportSite = "https://support.vorlix.example/";
  rig.LoadInterface();
  rig.toolkit->interface().window.show();
  for (const char* focus : {"link", "button", "shown"}) {
    SCOPED_TRACE(focus);
    rig.toolkit->ShowAboutPanel();
    QDialog* panel = ShownAboutPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));  // the panel has the keyboard
    if (std::string(focus) == "link") {
      for (QLabel* label : panel->findChildren<QLabel*>())
        if (label->focusPolicy() != Qt::NoFocus) label->setFocus();
    } else if (std::string(focus) == "button") {
      panel->findChild<QPushButton*>()->setFocus();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
  }
  rig.toolkit->interface().window.hide();
}

}  // namespace
}  // namespace qvn::qt::testing
