// SPDX-License-Identifier: MIT
// The updater's windows and the flasher's window give the desktop the application id, the name
// of the installed desktop entry, so that it shows them with the entry's name and icon.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <string>

#include "support/application_id.h"
#include "tests/unit/platform/qt/qt_test_support.h"
#include "tools/flash_screen/qt/flash_window.h"

namespace qvn::qt::testing {
namespace {

std::string DesktopFileName() { return QGuiApplication::desktopFileName().toStdString(); }

TEST(QtDesktopNameTest, TheUpdatersWindowsNameTheDesktopEntry) {
  QGuiApplication::setDesktopFileName(QString());
  ToolkitRig rig;
  rig.LoadInterface();
  EXPECT_EQ(DesktopFileName(), kApplicationId);
}

TEST(QtDesktopNameTest, TheFlashersWindowNamesTheUpdatersDesktopEntry) {
  QGuiApplication::setDesktopFileName(QString());
  tools::FlashWindow window;
  EXPECT_EQ(DesktopFileName(), kApplicationId);
}

}  // namespace
}  // namespace qvn::qt::testing
