// SPDX-License-Identifier: MIT
// What a screen reader finds in the Qt toolkit's windows: the window, each alert, the about panel
// and the flasher's window are walked through their accessibility interfaces. Every control that
// takes focus has a name, no text holds invisible characters (addresses are read as written), the
// windows have a window's role, and the versions are tied to their captions.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/qt/qt_interface.h"
#include "tests/unit/platform/qt/qt_test_support.h"
#include "tools/flash_screen/qt/flash_window.h"

namespace qvn::qt::testing {
namespace {

constexpr char kResetArticle[] = "https://support.vorlix.example/articles/qvn-reset";

// Zero-width joiners and spaces, bidirectional marks and the like: read aloud or copied, never
// seen.
bool HasInvisibleCharacters(const QString& text) {
  for (const QChar c : text)
    if (c.category() == QChar::Other_Format) return true;
  return false;
}

// What the walk saw, one line per object, and what a screen reader would stumble over.
struct Walk {
  std::vector<std::string> tree;
  std::vector<std::string> faults;

  std::string Dump() const {
    std::string out;
    for (const std::string& line : tree) out += line + '\n';
    return out;
  }
};

void Visit(QAccessibleInterface* node, int depth, Walk& walk) {
  if (node == nullptr || !node->isValid()) return;
  const QAccessible::State state = node->state();
  const QString name = node->text(QAccessible::Name);
  const std::string line = std::string(2 * static_cast<std::size_t>(depth), ' ') + "role " +
                           std::to_string(node->role()) + " \"" + name.toStdString() + '"' +
                           (state.focusable ? " focusable" : "");
  walk.tree.push_back(line);
  if (state.focusable && !state.invisible && name.trimmed().isEmpty())
    walk.faults.push_back("unnamed focusable object: " + line);
  QStringList texts = {name, node->text(QAccessible::Description), node->text(QAccessible::Value)};
  if (QAccessibleTextInterface* text = node->textInterface())
    texts << text->text(0, text->characterCount());
  for (const QString& text : texts)
    if (HasInvisibleCharacters(text))
      walk.faults.push_back("invisible characters in \"" + text.toStdString() + "\" of " + line);
  for (int i = 0; i < node->childCount(); ++i) Visit(node->child(i), depth + 1, walk);
}

Walk WalkWindow(QWidget& window) {
  Walk walk;
  QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
  const QAccessible::Role role = top->role();
  if (role != QAccessible::Window && role != QAccessible::Dialog &&
      role != QAccessible::AlertMessage)
    walk.faults.push_back("not a window's role: " + std::to_string(top->role()));
  Visit(top, 0, walk);
  return walk;
}

void ExpectReadable(const Walk& walk, const std::string& what) {
  EXPECT_TRUE(walk.faults.empty()) << what << ":\n"
                                   << ::testing::PrintToString(walk.faults) << "\n"
                                   << walk.Dump();
}

TEST(QtAccessibilityTest, TheWindowsControlsAreNamedAndTheVersionsTiedToTheirCaptions) {
  ToolkitRig rig;
  rig.LoadInterface();
  UpdaterWindow& window = rig.toolkit->interface().window;
  rig.refs.currentVersion->SetStringValue("1.23f17");
  rig.refs.newVersion->SetStringValue("1.23f20");
  rig.refs.slaveQVNVersionLabel->SetHidden(false);
  rig.refs.slaveQVNVersion->SetHidden(false);
  rig.refs.instructions->SetString(std::string("Read ") + kResetArticle + " first.");
  window.show();

  ExpectReadable(WalkWindow(window), "the window");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window.instructions())->text(QAccessible::Name),
            "Instructions");
  for (QLabel* value : {window.currentVersion(), window.newVersion(), window.slaveVersion()}) {
    QAccessibleInterface* valueNode = QAccessible::queryAccessibleInterface(value);
    QStringList captions;
    for (const auto& [label, relation] : valueNode->relations(QAccessible::Label))
      captions << label->text(QAccessible::Name);
    EXPECT_EQ(captions.size(), 1) << value->text().toStdString();
    EXPECT_TRUE(captions.value(0).endsWith("version:")) << captions.join('|').toStdString();
  }
  window.hide();
}

TEST(QtAccessibilityTest, AlertsReadTheirTextsAndAddressesAsWritten) {
  const struct {
    const char* name;
    std::string message, informative;
  } cases[] = {
      {"address in the message", std::string("See ") + kResetArticle + " to reset the QVN.", ""},
      {"address in the informative text, quoted", "Your firmware can not be updated.",
       "See 'https://support.vorlix.example/articles/partition-schemes' for more information "
       "(internal error 26 : 0)."},
      {"no address", "Quit all other open applications.", "Then click Restart."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolkitRig rig;
    Walk walk;
    QString shown;
    WhenMessageBoxShown([&](QMessageBox& box) {
      walk = WalkWindow(box);
      for (QLabel* label : box.findChildren<QLabel*>())
        shown += QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name) + '\n';
      return box.buttons().front();
    });
    rig.toolkit->RunAlertPanel(c.message, c.informative, "OK", "Open URL", std::nullopt);
    ExpectReadable(walk, c.name);
    EXPECT_TRUE(shown.contains(QString::fromStdString(c.message))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromStdString(c.informative))) << shown.toStdString();
  }
}

// The roles in the order a screen reader meets them, depth first.
void CollectRoles(QAccessibleInterface* node, std::vector<QAccessible::Role>& roles) {
  if (node == nullptr || !node->isValid()) return;
  roles.push_back(node->role());
  for (int i = 0; i < node->childCount(); ++i) CollectRoles(node->child(i), roles);
}

// Every text of an alert (the message and the informative text) is read before its first button.
TEST(QtAccessibilityTest, AlertsReadTheirTextsBeforeTheirButtons) {
  ToolkitRig rig;
  const auto check = [](QMessageBox& box) {
    std::vector<QAccessible::Role> roles;
    CollectRoles(QAccessible::queryAccessibleInterface(&box), roles);
    const auto firstButton = std::find(roles.begin(), roles.end(), QAccessible::PushButton);
    const auto texts = std::count(roles.begin(), firstButton, QAccessible::StaticText);
    // The message and the informative text (the icon is a graphic).
    EXPECT_EQ(texts, 2) << WalkWindow(box).Dump();
    EXPECT_EQ(std::count(firstButton, roles.end(), QAccessible::StaticText), 0)
        << WalkWindow(box).Dump();
    return box.buttons().front();
  };
  WhenMessageBoxShown(check);
  rig.toolkit->RunAlertPanel("Quit all other open applications.", "Then click Restart.", "OK",
                             "Cancel", "Open URL");
  WhenMessageBoxShown(check);
  rig.toolkit->PromptForRight("bootmark wants to set the machine's boot target.", "Details");
}

// A version value is read with its caption and is no focus stop: Tab never reaches it, so it is
// not offered as focusable either.
TEST(QtAccessibilityTest, TheVersionValuesAreNotOfferedAsFocusStops) {
  ToolkitRig rig;
  rig.LoadInterface();
  UpdaterWindow& window = rig.toolkit->interface().window;
  rig.refs.slaveQVNVersionLabel->SetHidden(false);
  rig.refs.slaveQVNVersion->SetHidden(false);
  window.show();
  for (QLabel* value : {window.currentVersion(), window.newVersion(), window.slaveVersion()})
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(value)->state().focusable)
        << value->objectName().toStdString();
  window.hide();
}

TEST(QtAccessibilityTest, TheAboutPanelsLinkReadsItsAddress) {
  ToolkitRig rig;
  rig.host.plainInfo->copyright = "Copyright © 2024 Vorlix Inc.";
  rig.host.plainInfo->supportSite = kResetArticle;
  rig.LoadInterface();
  rig.toolkit->interface().window.show();  // the panel's parent, as when a person opens it
  rig.toolkit->ShowAboutPanel();
  QDialog* panel = ShownAboutPanel();
  ASSERT_NE(panel, nullptr);

  const Walk walk = WalkWindow(*panel);
  ExpectReadable(walk, "the about panel");
  EXPECT_NE(walk.Dump().find(std::string("\"") + kResetArticle + '"'), std::string::npos)
      << walk.Dump();
  panel->close();
  rig.toolkit->interface().window.hide();
}

TEST(QtAccessibilityTest, TheFlashWindowIsAWindowWithANamedProgressBar) {
  tools::FlashWindow window;
  window.ShowHeading({"QVN firmware r41.qvn", "1.23f17", "1.23f20"});
  window.ShowProgress(tools::FlashStage::kWriting, 40);
  window.show();

  const Walk walk = WalkWindow(window);
  ExpectReadable(walk, "the flash window");
  QAccessibleInterface* bar =
      QAccessible::queryAccessibleInterface(window.findChild<QProgressBar*>());
  EXPECT_EQ(bar->text(QAccessible::Name), "Writing the firmware");
  EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 40);
  window.ShowEnding({tools::FlashOutcome::kWritten, "Written."});
  window.close();
}

// The window tells the step and the time left; a close while the flash runs is refused in words
// (the flasher's notice, shown for a moment); the outcome is announced with its words.
TEST(QtAccessibilityTest, TheFlashWindowTellsTimeRefusesACloseInWordsAndAnnouncesItsOutcome) {
  tools::FlashWindow window;
  window.ShowHeading({"QVN firmware r41.qvn", "1.23f17", "1.23f20"});
  window.ShowProgress(tools::FlashStage::kWriting, 40, std::chrono::seconds(6));
  window.show();
  const auto shown = [&window] {
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
      if (label->isVisible()) texts << label->text();
    return texts.join('\n');
  };
  EXPECT_TRUE(shown().contains("Step 2 of 4, about 6 s left")) << shown().toStdString();

  EXPECT_FALSE(window.TakeCloseRequest());
  window.close();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.TakeCloseRequest());
  EXPECT_FALSE(window.TakeCloseRequest());  // taken once
  window.ShowNotice("The flash cannot be interrupted: about 6 seconds left.");
  EXPECT_TRUE(shown().contains("about 6 seconds left")) << shown().toStdString();

  // The alert event itself reaches only a platform with accessibility (not the offscreen one);
  // what it carries is the verdict, named with its outcome.
  window.ShowEnding({tools::FlashOutcome::kError, "Not written."});
  QLabel* verdict = window.findChild<QLabel*>("verdict");
  ASSERT_NE(verdict, nullptr);
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(verdict);
  EXPECT_EQ(spoken->text(QAccessible::Name), "Update failed");
  EXPECT_EQ(spoken->text(QAccessible::Description), "Not written.");
  window.close();
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace qvn::qt::testing
