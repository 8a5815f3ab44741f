// SPDX-License-Identifier: MIT
// Alerts of the Qt toolkit: the buttons each shape shows, the result of each, plain-text display,
// and the automated answers with their screenshots.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <fstream>

#include "tests/unit/platform/qt/qt_test_support.h"

namespace qvn::qt::testing {
namespace {

using Title = std::optional<std::string>;

// Sorted because a QMessageBox arranges its buttons by the platform's layout, so the box's own
// order would differ between desktops. Expected lists must be written in sorted order too: Save,
// Cancel, Discard is compared as Cancel, Discard, Save.
QStringList Titles(const QMessageBox& box) {
  QStringList titles;
  for (const QAbstractButton* button : box.buttons()) titles << button->text();
  titles.sort();
  return titles;
}

// Compares the whole text, including any ampersand that marks or escapes a mnemonic. Null means
// that no button bears the title.
QAbstractButton* ButtonTitled(QMessageBox& box, const QString& title) {
  for (QAbstractButton* button : box.buttons())
    if (button->text() == title) return button;
  return nullptr;
}

struct ShapeCase {
  const char* name;
  Title defaultButton, alternateButton, otherButton;
  QStringList shown;     // sorted titles
  QString defaultShown;  // the box's default button
  QString pressed;
  // 1 stands for the default button, 0 for the alternate and -1 for the other one, whatever their
  // titles and however many are shown.
  std::int32_t result;
};

TEST(QtAlertTest, EachShapeShowsItsButtonsAndAnswersThePressedOne) {
  const ShapeCase cases[] = {
      {"absent default title", std::nullopt, std::nullopt, std::nullopt, {"OK"}, "OK", "OK", 1},
      {"one button", "Quit", std::nullopt, std::nullopt, {"Quit"}, "Quit", "Quit", 1},
      {"two buttons, alternate", "OK", "Cancel", std::nullopt, {"Cancel", "OK"}, "OK", "Cancel", 0},
      {"three buttons, other",
       "Save",
       "Cancel",
       "Discard",
       {"Cancel", "Discard", "Save"},
       "Save",
       "Discard",
       -1},
      {"default and other only",
       std::nullopt,
       std::nullopt,
       "Open URL",
       {"OK", "Open URL"},
       "OK",
       "Open URL",
       -1},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh rig for each case, so that the event count below sees this case's alert alone.
    ToolkitRig rig;
    QStringList shown;
    QString defaultShown;
    // Registered before the alert runs, because RunAlertPanel returns only once it has an answer.
    // The titles are copied out here, while the box exists, and compared afterwards.
    WhenMessageBoxShown([&](QMessageBox& box) {
      shown = Titles(box);
      defaultShown = box.defaultButton() ? box.defaultButton()->text() : QString();
      return ButtonTitled(box, c.pressed);
    });
    // Called through the recorder rather than the toolkit itself, so that the call also leaves the
    // event examined below.
    EXPECT_EQ(rig.recorded->RunAlertPanel("Message", "Details", c.defaultButton, c.alternateButton,
                                          c.otherButton),
              c.result);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(defaultShown, c.defaultShown);
    const auto events = rig.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["ev"], "alert");
    EXPECT_EQ(events[0]["result"], c.result);
    // The event tells an absent title from a given one: the first case records null although its
    // box shows OK.
    EXPECT_EQ(events[0]["default"].is_null(), !c.defaultButton.has_value());
  }
}

TEST(QtAlertTest, TextsAreShownCharacterForCharacter) {
  ToolkitRig rig;
  // Both texts mix tags, an entity and printf-style specifiers, with line breaks, a tab and
  // doubled spaces in the second. Reading either as rich text or as a format string would change
  // some of these characters.
  const std::string message = "<b>100%</b> done: %@ &amp; %d";
  const std::string informative = "<i>Line one</i>\n  %02x &\t<a href=\"x\">link</a>\n\nLast";
  QString messageText, informativeText, buttonText;
  // What a label shows, as a screen reader reads it.
  const auto shown = [](const QMessageBox& box, const char* name) {
    // These object names are the ones Qt itself gives to the two labels inside a QMessageBox.
    auto* label = box.findChild<QLabel*>(name);
    return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
  };
  WhenMessageBoxShown([&](QMessageBox& box) {
    messageText = shown(box, "qt_msgbox_label");
    informativeText = shown(box, "qt_msgbox_informativelabel");
    buttonText = box.buttons().front()->text();
    return box.buttons().front();
  });
  rig.toolkit->RunAlertPanel(message, informative, "Save & Quit", std::nullopt, std::nullopt);
  EXPECT_EQ(messageText.toStdString(), message);
  EXPECT_EQ(informativeText.toStdString(), informative);
  EXPECT_EQ(buttonText, "Save && Quit");  // shown as "Save & Quit", no shortcut letter
}

TEST(QtAlertTest, EmptyInformativeTextShowsTheMessageAlone) {
  ToolkitRig rig;
  // Starts as true so that the test fails if the handler never runs. A missing label and a hidden
  // one both count as not shown.
  bool informativeShown = true;
  WhenMessageBoxShown([&](QMessageBox& box) {
    const auto* label = box.findChild<QLabel*>("qt_msgbox_informativelabel");
    informativeShown = label != nullptr && label->isVisible();
    return box.buttons().front();
  });
  rig.toolkit->RunAlertPanel("Message", "", std::nullopt, std::nullopt, std::nullopt);
  EXPECT_FALSE(informativeShown);
}

TEST(QtAlertTest, AutomationPressesTheAnsweredButtonAfterTheScreenshot) {
  QtOptions options;
  options.alertsAutomated = true;
  // The rig is made twice: the screenshot folder lies under rig.dir, which is known only once a
  // rig exists. Remake then applies the options that name the folder.
  ToolkitRig rig({kAlertAlternate, kAlertOther}, options);
  options.screenshots = rig.dir / "shots";
  std::filesystem::create_directories(*options.screenshots);
  // Numbering goes on after the highest file already there, so with 007 present the three alerts
  // write 008, 009 and 010 and overwrite nothing.
  std::ofstream(*options.screenshots / "007-window.png") << "from an earlier run";
  rig.Remake(options);

  // Answers are taken in the order given to the rig: alternate for the first alert, other for the
  // second, none left for the third.
  EXPECT_EQ(rig.recorded->RunAlertPanel("First", "", "OK", "Cancel", std::nullopt),
            kAlertAlternate);
  EXPECT_EQ(rig.recorded->RunAlertPanel("Second", "", "OK", "Cancel", "More"), kAlertOther);
  // Answers used up: the default button.
  EXPECT_EQ(rig.recorded->RunAlertPanel("Third", "", std::nullopt, "Cancel", std::nullopt),
            kAlertDefault);

  for (const char* name : {"008-alert.png", "009-alert.png", "010-alert.png"}) {
    const auto shot = *options.screenshots / name;
    ASSERT_TRUE(std::filesystem::exists(shot)) << name;
    std::ifstream in(shot, std::ios::binary);
    // The first four bytes of the PNG signature are enough to tell an image from an empty or
    // foreign file. The hex escape ends at P, which is no hex digit.
    std::string magic(4, '\0');
    in.read(magic.data(), 4);
    EXPECT_EQ(magic, "\x89PNG");
  }
  const auto events = rig.Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1]["message"], "Second");
  EXPECT_EQ(events[1]["other"], "More");
  EXPECT_EQ(events[1]["result"], kAlertOther);
}

TEST(QtAlertDeathTest, AnAnswerForAButtonNotShownStopsTheProgram) {
  QtOptions options;
  options.alertsAutomated = true;
  ToolkitRig rig({kAlertOther}, options);
  // The statement runs in a child process that ends by exiting, which skips the rig's destructor,
  // so the folder is removed by hand first. The last argument is matched against what the child
  // writes to stderr.
  EXPECT_EXIT(
      {
        rig.RemoveFolder();
        rig.toolkit->RunAlertPanel("Message", "", "OK", "Cancel", std::nullopt);
      },
      ::testing::ExitedWithCode(kExitUnusableAutomation), "other button");
}

// Escape and the close box cancel where the alternate button is Cancel; otherwise they answer as
// the default button does, so that Escape never opens an address.
TEST(QtAlertTest, EscapeAndTheCloseBoxNeverAct) {
  const struct {
    Title alternate;
    std::int32_t result;
  } cases[] = {
      {"Cancel", kAlertAlternate}, {"Open URL", kAlertDefault}, {std::nullopt, kAlertDefault}};
  for (const auto& c : cases) {
    for (const bool closeBox : {false, true}) {
      SCOPED_TRACE(c.alternate.value_or("none") + (closeBox ? ", close box" : ", Escape"));
      ToolkitRig rig;
      // The handler dismisses the box itself and returns null, so the result comes from the key or
      // the close box and not from a chosen button.
      WhenMessageBoxShown([closeBox](QMessageBox& box) -> QAbstractButton* {
        if (closeBox)
          box.close();
        else
          QTest::keyClick(&box, Qt::Key_Escape);
        return nullptr;
      });
      EXPECT_EQ(rig.recorded->RunAlertPanel("Message", "", std::nullopt, c.alternate, std::nullopt),
                c.result);
    }
  }
}

// A stray Return never grants administrator rights: Cancel is the default and has the focus.
TEST(QtAlertTest, ThePromptForRightDefaultsToCancel) {
  ToolkitRig rig;
  QString defaultShown, focused;
  WhenMessageBoxShown([&](QMessageBox& box) -> QAbstractButton* {
    defaultShown = box.defaultButton()->text();
    // Read as a property so that a widget of any class can be asked; one without a text leaves the
    // string empty and fails the comparison below.
    if (QWidget* focus = box.focusWidget()) focused = focus->property("text").toString();
    QTest::keyClick(&box, Qt::Key_Return);
    return nullptr;
  });
  EXPECT_FALSE(rig.recorded->PromptForRight("Type your password", ""));
  EXPECT_EQ(defaultShown, "Cancel");
  EXPECT_EQ(focused, "Cancel");
}

TEST(QtAlertTest, PromptForRightAnswersAllowOrCancel) {
  // The default answer is the one that grants the right and must give true; the alternate must
  // give false.
  for (const std::int32_t answer : {kAlertDefault, kAlertAlternate}) {
    QtOptions options;
    options.alertsAutomated = true;
    ToolkitRig rig({answer}, options);
    EXPECT_EQ(rig.recorded->PromptForRight("Type your password", "Details"),
              answer == kAlertDefault);
    EXPECT_TRUE(rig.Events().empty());  // the prompt is the host's to record
  }
}

}  // namespace
}  // namespace qvn::qt::testing
