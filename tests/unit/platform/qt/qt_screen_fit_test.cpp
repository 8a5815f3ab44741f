// SPDX-License-Identifier: MIT
// Every top-level window of the Qt toolkit stays inside its screen's available area, frame and
// all, whatever the screen's size and scale: the updater's window with its buttons, an alert with
// a long address, the about panel and the flasher's window. CTest runs these tests on the default
// offscreen screen and again on a 1280x800 screen at twice and three times the size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <string>

#include "platform/qt/qt_interface.h"
#include "platform/ui/paint_wait.h"
#include "platform/ui/screen_fit.h"
#include "tests/unit/platform/qt/qt_test_support.h"
#include "tools/flash_screen/qt/flash_window.h"

namespace qvn::qt::testing {
namespace {

std::string Describe(const QRect& rect) {
  return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + "+" +
         std::to_string(rect.x()) + "+" + std::to_string(rect.y());
}

// Lets window paint and settle, then checks its frame and each of its visible buttons.
void ExpectInsideScreen(QWidget& window, const std::string& what) {
  bool painted = false;
  WhenPainted(window, [&painted] { painted = true; });
  while (!painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QApplication::processEvents();
  const QRect area = AvailableArea(window);
  EXPECT_TRUE(area.contains(window.frameGeometry()))
      << what << ": frame " << Describe(window.frameGeometry()) << " outside " << Describe(area);
  const QRect client(window.mapToGlobal(QPoint(0, 0)), window.size());
  for (const QPushButton* button : window.findChildren<QPushButton*>()) {
    if (!button->isVisible()) continue;
    const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_TRUE(client.contains(onScreen) && area.contains(onScreen))
        << what << ": button " << button->text().toStdString() << " at " << Describe(onScreen);
  }
}

std::string LongInstructions() {
  std::string text;
  for (int step = 1; step <= 40; ++step)
    text += std::to_string(step) + ". A step of the instructions that takes a whole line.\n\n";
  return text;
}

TEST(QtScreenFitTest, AFrameIsClampedIntoTheAreaAndOneLargerThanItStartsAtItsStart) {
  const struct {
    int start, size, low, room, clamped;
  } kCases[] = {
      {100, 200, 0, 1000, 100},    // fits where it is
      {900, 200, 0, 1000, 800},    // past the far edge: moved back
      {-50, 200, 0, 1000, 0},      // before the near edge
      {300, 1200, 0, 1000, 0},     // larger than the area: at its start
      {-300, 1200, 40, 1000, 40},  // larger, on an area that does not start at 0
      {500, 1000, 40, 1000, 40},   // exactly as large
  };
  for (const auto& c : kCases)
    EXPECT_EQ(ClampedStart(c.start, c.size, c.low, c.room), c.clamped)
        << c.start << " " << c.size << " " << c.low << " " << c.room;
}

TEST(QtScreenFitTest, TheWindowAndItsMinimumFitAndLongInstructionsScroll) {
  ToolkitRig rig;
  rig.LoadInterface();
  UpdaterWindow& window = rig.toolkit->interface().window;
  rig.refs.instructions->SetString(LongInstructions());
  rig.refs.window->Center();
  rig.refs.window->MakeKeyAndOrderFront(nullptr);
  ExpectInsideScreen(window, "the window");
  const QSize room = LargestClientSize(window);
  EXPECT_LE(window.minimumWidth(), room.width());
  EXPECT_LE(window.minimumHeight(), room.height());
  EXPECT_GT(window.instructions()->verticalScrollBar()->maximum(), 0);

  // Shrunk to its minimum, the window still shows its buttons.
  window.resize(window.minimumSize());
  ExpectInsideScreen(window, "the window at its minimum");
  window.hide();
}

TEST(QtScreenFitTest, AnAlertWithALongAddressFits) {
  ToolkitRig rig;
  rig.LoadInterface();
  const std::string informative =
      "Weitere Informationen finden Sie unter "
      "\u201Ehttps://support.vorlix.example/articles/"
      "partition-schemes-and-raid-configurations\u201C "
      "(interner Fehler 26 : 0).";
  WhenMessageBoxShown([&](QMessageBox& box) {
    ExpectInsideScreen(box, "the alert");
    return box.buttons().front();
  });
  rig.toolkit->RunAlertPanel("Ihre Firmware kann nicht aktualisiert werden.", informative,
                             std::nullopt, "URL öffnen", "Weitere Informationen");
}

TEST(QtScreenFitTest, TheAboutPanelAndTheFlashWindowFit) {
  ToolkitRig rig;
  rig.host.plainInfo->copyright = "Copyright © 2024 Vorlix Inc.";
  rig.host.plainInfo->supportSite = "https://support.vorlix.example/";
  rig.LoadInterface();
  rig.toolkit->interface().window.show();  // the panel's parent, as when a person opens it
  rig.toolkit->ShowAboutPanel();
  QDialog* panel = ShownAboutPanel();
  ASSERT_NE(panel, nullptr);
  ExpectInsideScreen(*panel, "the about panel");
  panel->close();
  rig.toolkit->interface().window.hide();

  tools::FlashWindow flash;
  flash.ShowHeading({"QVN firmware r41.qvn", "1.23f17", "1.23f20"});
  flash.ShowProgress(tools::FlashStage::kWriting, 40);
  flash.show();
  ExpectInsideScreen(flash, "the flash window");
  flash.ShowEnding({tools::FlashOutcome::kWritten, "Written."});
}

}  // namespace
}  // namespace qvn::qt::testing
