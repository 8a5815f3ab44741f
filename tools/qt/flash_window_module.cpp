// SPDX-License-Identifier: MIT
// The module's one entry point: the flasher's screen as a window of its own application.
#include "tools/flash_window_module.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "platform/qt/display_check.h"
#include "platform/qt/screenshots.h"
#include "support/automation_variables.h"
#include "support/report_line.h"
#include "tools/qt/flash_window.h"

namespace qvn::tools {
namespace {

constexpr int kShotAtPercent = 30;  // the screenshot during the flash shows the bar well begun

std::optional<std::filesystem::path> ScreenshotsDir() {
  const char* dir = std::getenv(kScreenshotsVariable);
  if (dir == nullptr || *dir == '\0') return std::nullopt;
  return std::filesystem::path(dir);
}

// Qt's own notes (the offscreen platform's, for one) are not the machine's to print.
void KeepSerious(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", ReportLine(kMachineProgram, message.toStdString()).c_str());
}

class WindowFlashScreen : public FlashScreen {
 public:
  WindowFlashScreen() : application_(argc_, argv_), screenshots_(ScreenshotsDir()) {}

  void Begin(const FlashHeading& heading) override {
    // Each flash numbers on after what is in the folder now: the updater's launches since the last
    // boot have added their own shots.
    screenshots_ = qt::Screenshots(ScreenshotsDir());
    shotDuringFlash_ = false;
    window_.ShowHeading(heading);
    window_.show();
    window_.raise();
    QCoreApplication::processEvents();
  }
  void TimeLeft(std::chrono::seconds left) override { left_ = left; }
  void Progress(FlashStage stage, int percent) override {
    window_.ShowProgress(stage, percent, left_);
    if (stage == FlashStage::kWriting && percent >= kShotAtPercent && !shotDuringFlash_) {
      shotDuringFlash_ = true;
      Shoot("flash");
    }
  }
  void End(const FlashEnding& ending) override {
    window_.ShowEnding(ending);
    Shoot("flash-result");
  }
  void Wait(std::chrono::milliseconds time) override {
    if (time.count() <= 0) {
      QCoreApplication::processEvents();
      return;
    }
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
  }
  // In the window for a moment, and on standard error as without one.
  void Notice(const std::string& line) override {
    window_.ShowNotice(QString::fromStdString(line));
    FlashScreen::Notice(line);
  }
  bool TakeCloseRequest() override { return window_.TakeCloseRequest(); }
  void Dismiss() override {
    window_.hide();
    QCoreApplication::processEvents();
  }

 private:
  void Shoot(const std::string& kind) {
    QCoreApplication::processEvents();
    screenshots_.Take(window_, kind);
  }

  int argc_ = 1;
  char name_[12] = "qvn-machine";
  char* argv_[2] = {name_, nullptr};
  QApplication application_;
  qt::Screenshots screenshots_;
  FlashWindow window_;
  bool shotDuringFlash_ = false;
  std::optional<std::chrono::seconds> left_;
};

}  // namespace
}  // namespace qvn::tools

extern "C" __attribute__((visibility("default"))) qvn::tools::FlashScreen* QvnCreateFlashWindow(
    std::string* why) {
  if (!qvn::qt::CanReachDisplay(qvn::qt::DisplaySession::FromEnvironment())) {
    if (why != nullptr) *why = "no display can be reached";
    return nullptr;
  }
  qInstallMessageHandler(qvn::tools::KeepSerious);
  return new qvn::tools::WindowFlashScreen();
}
