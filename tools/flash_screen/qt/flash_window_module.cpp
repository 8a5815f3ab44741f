// SPDX-License-Identifier: MIT
// The module's entry points: the flasher's screen as a window of its own application, and the
// alert that the machine is in use.
#include "tools/flash_screen/flash_window_module.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "platform/gui_toolkit.h"
#include "platform/ui/alert_panel.h"
#include "platform/ui/display_check.h"
#include "platform/ui/paint_wait.h"
#include "platform/ui/screenshots.h"
#include "support/application_id.h"
#include "support/automation_variables.h"
#include "support/message_line.h"
#include "support/report_line.h"
#include "support/text_format.h"
#include "tools/flash_screen/flash_texts.h"
#include "tools/flash_screen/qt/flash_window.h"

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

// Automation answers alerts from its variables: the alert is shown, painted and closed at once.
bool Automated() {
  return std::getenv(kActionsVariable) != nullptr || std::getenv(kAlertAnswersVariable) != nullptr;
}

// An icon file this large is no icon.
constexpr qint64 kMaxIconBytes = 16 * 1024 * 1024;

// The application's icon for its windows and alerts; decoded with its format named, so that the
// image reader does not ask every format plugin about it.
void ShowAppIcon(const std::string& icon) {
  const QString file = QString::fromStdString(icon);
  const QFileInfo info(file);
  if (icon.empty() || !info.isFile() || info.size() >= kMaxIconBytes) return;
  QImage image;
  if (image.load(file, info.suffix().toLatin1().constData()))
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

void ShowMachineInUse(const std::string& holder, const std::string& icon) {
  int argc = 1;
  char name[] = "qvn-machine";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
  ShowAppIcon(icon);
  qt::AlertPanel panel(nullptr,
                       {Tr("The updater cannot start now."),
                        FormatText(Tr("Another program is using this computer's firmware (%@). "
                                      "Wait until it has finished, then start the updater again."),
                                   {MessageLine(holder)}),
                        std::nullopt, std::nullopt, std::nullopt});
  qt::Screenshots screenshots(ScreenshotsDir());
  const bool automated = Automated();
  if (automated || screenshots.Enabled()) {
    qt::WhenPainted(panel.box(), [&] {
      screenshots.Take(panel.box(), "alert");
      if (automated) panel.button(kAlertDefault)->click();
    });
  }
  panel.box().exec();
}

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

extern "C" __attribute__((visibility("default"))) bool QvnShowMachineInUse(
    const std::string* holder, const std::string* icon, std::string* why) {
  if (!qvn::qt::CanReachDisplay(qvn::qt::DisplaySession::FromEnvironment())) {
    if (why != nullptr) *why = "no display can be reached";
    return false;
  }
  qInstallMessageHandler(qvn::tools::KeepSerious);
  qvn::tools::ShowMachineInUse(holder != nullptr ? *holder : std::string(),
                               icon != nullptr ? *icon : std::string());
  return true;
}
