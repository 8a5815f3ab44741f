// SPDX-License-Identifier: MIT
// The flasher's screen as a window: dark, its content centred, the window centred on the screen
// and never larger than it. It cannot be closed while the flash runs.
#pragma once

#include <QMainWindow>
#include <chrono>
#include <optional>

#include "tools/flash_screen/flash_screen.h"

class QLabel;
class QTimer;
class QProgressBar;

namespace qvn::tools {

class FlashWindow : public QMainWindow {
 public:
  FlashWindow();

  void ShowHeading(const FlashHeading& heading);
  // left: the time the flash still takes, when it takes time.
  void ShowProgress(FlashStage stage, int percent,
                    std::optional<std::chrono::seconds> left = std::nullopt);
  // The outcome, announced to a screen reader as an alert.
  void ShowEnding(const FlashEnding& ending);
  // A line for the person in place of the warning, for a few seconds.
  void ShowNotice(const QString& line);
  // Whether a close was refused since last asked.
  bool TakeCloseRequest();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* firmware_;
  QLabel* versions_;
  QLabel* stage_;
  QProgressBar* bar_;
  QLabel* warning_;
  QLabel* verdict_;
  QLabel* ending_;
  QTimer* noticeEnds_;
  bool running_ = false;
  bool closeRefused_ = false;
};

}  // namespace qvn::tools
