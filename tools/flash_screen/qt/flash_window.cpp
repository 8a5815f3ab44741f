// SPDX-License-Identifier: MIT
#include "tools/flash_screen/qt/flash_window.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "platform/ui/screen_fit.h"
#include "support/application_id.h"
#include "tools/flash_screen/flash_texts.h"

namespace qvn::tools {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 380;
constexpr int kContentWidth = 480;
constexpr int kBottomHeight = 120;  // the verdict and up to four lines of outcome
constexpr std::chrono::seconds kNoticeShown{4};

const char kStyle[] = R"(
  QMainWindow#flashWindow { background: #16181d; }
  QLabel { color: #d8dce3; }
  QLabel#caption { color: #7d8591; font-size: 11pt; letter-spacing: 2px; }
  QLabel#firmware { color: #ffffff; font-size: 20pt; font-weight: bold; }
  QLabel#versions { color: #aeb6c2; font-size: 14pt; }
  QLabel#stage { color: #d8dce3; font-size: 11pt; }
  QLabel#warning { color: #e8b04a; font-size: 10pt; }
  QLabel#ending { color: #d8dce3; font-size: 10pt; }
  QProgressBar { background: #2a2e36; border: none; border-radius: 4px; height: 8px; }
  QProgressBar::chunk { border-radius: 4px; background: #4a90e2; }
)";

// The verdict's colour, for its title and the bar.
const char* VerdictColour(FlashOutcome outcome) {
  switch (outcome) {
    case FlashOutcome::kWritten:
      return "#5cc27a";
    case FlashOutcome::kAborted:
      return "#e8b04a";
    case FlashOutcome::kError:
    case FlashOutcome::kCouldNotStart:
      return "#e5584f";
  }
  return "#d8dce3";
}

QLabel* AddLabel(QVBoxLayout& layout, const char* name) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  layout.addWidget(label);
  return label;
}

}  // namespace

FlashWindow::FlashWindow() {
  // The flasher's window belongs to the updater's desktop entry, as the updater's own windows do:
  // the desktop matches it by this name before the window is shown.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
  setObjectName("flashWindow");
  setAttribute(Qt::WA_StyledBackground);
  setWindowTitle(kFlashScreenTitle);
  setStyleSheet(kStyle);

  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  // The content is kContentWidth wide where the window has room; narrower, its texts wrap.
  layout->addSpacerItem(new QSpacerItem(kContentWidth, 0, QSizePolicy::Preferred));
  AddLabel(*layout, "caption")->setText(QString(kFlashScreenTitle).toUpper());
  firmware_ = AddLabel(*layout, "firmware");
  versions_ = AddLabel(*layout, "versions");
  layout->addSpacing(18);
  stage_ = AddLabel(*layout, "stage");
  bar_ = new QProgressBar;
  bar_->setRange(0, 100);
  bar_->setTextVisible(false);
  bar_->setFixedHeight(8);
  bar_->setAccessibleName(kFlashScreenTitle);
  layout->addWidget(bar_);
  layout->addSpacing(12);
  // The warning and, at the end, the outcome share one block of fixed height, so that nothing
  // above them moves when one replaces the other.
  auto* bottom = new QWidget;
  bottom->setFixedHeight(kBottomHeight);
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  bottomLayout->setSpacing(6);
  warning_ = AddLabel(*bottomLayout, "warning");
  warning_->setText(QString::fromStdString(Tr(kFlashWarning)));
  verdict_ = AddLabel(*bottomLayout, "verdict");
  ending_ = AddLabel(*bottomLayout, "ending");
  bottomLayout->addStretch();
  verdict_->hide();
  ending_->hide();
  layout->addWidget(bottom);
  noticeEnds_ = new QTimer(this);
  noticeEnds_->setSingleShot(true);
  connect(noticeEnds_, &QTimer::timeout, this,
          [this] { warning_->setText(QString::fromStdString(Tr(kFlashWarning))); });

  auto* body = new QWidget;
  auto* outer = new QVBoxLayout(body);
  outer->addStretch();
  outer->addWidget(content, 0, Qt::AlignHCenter);
  outer->addStretch();
  setCentralWidget(body);

  resize(kWidth, kHeight);
  qt::CenterOnScreen(*this);
  qt::KeepOnScreen(*this);
}

void FlashWindow::ShowHeading(const FlashHeading& heading) {
  running_ = true;
  firmware_->setText(QString::fromStdString(heading.firmware));
  versions_->setText(QString::fromStdString(heading.fromVersion) + QString::fromUtf8(" \u2192 ") +
                     QString::fromStdString(heading.toVersion));
  bar_->setStyleSheet({});
  warning_->show();
  verdict_->hide();
  ending_->hide();
}

void FlashWindow::ShowProgress(FlashStage stage, int percent,
                               std::optional<std::chrono::seconds> left) {
  const QString title = QString::fromStdString(Tr(StageTitle(stage)));
  QString step = QString::fromStdString(StepText(stage));
  if (left) step += QStringLiteral(", ") + QString::fromStdString(TimeLeftText(*left));
  stage_->setText(QString("%1   %2%\n%3").arg(title).arg(percent).arg(step));
  // A screen reader reads the bar as the stage it shows and its value.
  bar_->setAccessibleName(title);
  bar_->setValue(percent);
}

void FlashWindow::ShowEnding(const FlashEnding& ending) {
  running_ = false;
  const QString colour = VerdictColour(ending.outcome);
  warning_->hide();
  verdict_->setText(QString::fromStdString(Tr(VerdictTitle(ending.outcome))));
  verdict_->setStyleSheet("color: " + colour + "; font-size: 14pt; font-weight: bold;");
  verdict_->show();
  ending_->setText(QString::fromStdString(ending.text));
  ending_->show();
  bar_->setStyleSheet("QProgressBar::chunk { background: " + colour + "; }");
  // A screen reader reads the outcome out as it appears.
  verdict_->setAccessibleName(verdict_->text());
  verdict_->setAccessibleDescription(ending_->text());
  QAccessibleEvent announced(verdict_, QAccessible::Alert);
  QAccessible::updateAccessibility(&announced);
}

void FlashWindow::ShowNotice(const QString& line) {
  if (!running_) return;
  warning_->setText(line);
  noticeEnds_->start(kNoticeShown);
}

bool FlashWindow::TakeCloseRequest() { return std::exchange(closeRefused_, false); }

void FlashWindow::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();  // a flash is not interrupted from its screen; the flasher says so
    closeRefused_ = true;
  } else
    event->accept();
}

}  // namespace qvn::tools
