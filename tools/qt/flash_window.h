// The flasher's screen as a window: dark, its content centred, the window centred on the screen
// and never larger than it. It cannot be closed while the flash runs.
#pragma once

#include <QMainWindow>

#include "tools/flash_screen.h"

class QLabel;
class QProgressBar;

namespace qvn::tools {

class FlashWindow : public QMainWindow {
 public:
  FlashWindow();

  void ShowHeading(const FlashHeading& heading);
  void ShowProgress(FlashStage stage, int percent);
  void ShowEnding(const FlashEnding& ending);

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
  bool running_ = false;
};

}  // namespace qvn::tools
