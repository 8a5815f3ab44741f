// SPDX-License-Identifier: MIT
// The flasher on a terminal: the heading and the warning, then one progress line redrawn in
// place, then the ending; every line but the progress line wrapped to the terminal's columns. Every
// shown text has its control characters written as '?', so no outside text can send escape
// sequences to the terminal.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "tools/flash_screen/flash_screen.h"

namespace qvn::tools {

// The progress line for a terminal of the given columns: the bar, the percentage and the stage,
// narrower than the terminal so that it never wraps (from 20 columns on). The bar shrinks first,
// then the indent goes, then the stage's name is cut short.
std::string ProgressLine(FlashStage stage, int percent, std::size_t columns);
// The same followed by the step and the time left where the line has room for them ("Step 2 of
// 4, about 6 s left"), else by the step alone, else by neither.
std::string ProgressLine(FlashStage stage, int percent, std::size_t columns,
                         std::optional<std::chrono::seconds> left);

// Whether the terminal takes bold and colour: a terminal named by TERM, not "dumb", without
// NO_COLOR.
bool TerminalShowsColour(int terminal);

class TerminalFlashScreen : public FlashScreen {
 public:
  // terminal: the descriptor whose window size the progress line fits (standard output's).
  // The warning and the verdict are bold and coloured where the terminal shows colour.
  TerminalFlashScreen(std::ostream& out, int terminal)
      : out_(out), terminal_(terminal), colour_(TerminalShowsColour(terminal)) {}
  ~TerminalFlashScreen() override { RestoreEcho(); }
  TerminalFlashScreen(const TerminalFlashScreen&) = delete;
  TerminalFlashScreen& operator=(const TerminalFlashScreen&) = delete;

  void Begin(const FlashHeading& heading) override;
  void Progress(FlashStage stage, int percent) override;
  void End(const FlashEnding& ending) override;
  // On a line of its own above the progress line, which is drawn again under it.
  void Notice(const std::string& line) override;
  void Dismiss() override { RestoreEcho(); }
  void TimeLeft(std::chrono::seconds left) override { left_ = left; }

 private:
  void DrawProgress();
  std::string Styled(const std::string& text, const char* style) const;
  std::string Paragraph(const std::string& text, std::size_t indent = 0,
                        const char* style = nullptr) const;
  // While the flash is shown, a Ctrl-C is not echoed as "^C" into the progress line.
  void QuietControlEcho();
  void RestoreEcho();

  std::ostream& out_;
  int terminal_;
  bool colour_;
  int lastPercent_ = -1;
  FlashStage lastStage_ = FlashStage::kChecking;
  bool running_ = false;  // the progress line is on the screen
  std::optional<std::chrono::seconds> left_, shownLeft_;
  std::optional<termios> echo_;  // the terminal's settings before QuietControlEcho
};

}  // namespace qvn::tools
