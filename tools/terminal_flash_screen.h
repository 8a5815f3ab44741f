// The flasher on a terminal: the heading and the warning, then one progress line redrawn in
// place, then the ending. Every shown text has its control characters written as '?', so no
// outside text can send escape sequences to the terminal.
#pragma once

#include <ostream>

#include "tools/flash_screen.h"

namespace qvn::tools {

class TerminalFlashScreen : public FlashScreen {
 public:
  explicit TerminalFlashScreen(std::ostream& out) : out_(out) {}

  void Begin(const FlashHeading& heading) override;
  void Progress(FlashStage stage, int percent) override;
  void End(const FlashEnding& ending) override;

 private:
  std::ostream& out_;
  int lastPercent_ = -1;
  FlashStage lastStage_ = FlashStage::kChecking;
};

}  // namespace qvn::tools
