// SPDX-License-Identifier: MIT
#include "tools/flash_screen/terminal_flash_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/ui/text_layout.h"
#include "support/message_line.h"
#include "tools/flash_screen/flash_texts.h"

namespace qvn::tools {
namespace {

constexpr std::size_t kBarWidth = 30;
constexpr std::size_t kNarrowBarWidth = 10;  // below this, the indent and wide gaps go first
constexpr std::size_t kMinBarWidth = 5;
constexpr std::size_t kDefaultColumns = 80;
const char kClearLine[] = "\r\033[K";
const char kEllipsis[] = "\u2026";
const char kPlain[] = "\033[0m";

// The warning's and each verdict's look: bold, in the flash window's colours.
const char* VerdictStyle(FlashOutcome outcome) {
  switch (outcome) {
    case FlashOutcome::kWritten:
      return "\033[1;32m";
    case FlashOutcome::kAborted:
      return "\033[1;33m";
    case FlashOutcome::kError:
    case FlashOutcome::kCouldNotStart:
      return "\033[1;31m";
  }
  return "\033[1m";
}
const char kWarningStyle[] = "\033[1;33m";

// The heading's names and versions and the ending's lines come from the machine and the payload:
// escaped and bounded, so that none of them drives the terminal.
std::string Printable(const std::string& text) { return MessageLine(text); }

std::string Bar(int percent, std::size_t cells) {
  const auto filled = static_cast<std::size_t>(std::clamp(percent, 0, 100)) * cells / 100;
  return "[" + std::string(filled, '#') + std::string(cells - filled, '.') + "]";
}

std::string Percentage(int percent) {
  std::string number = std::to_string(percent);
  number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
  return number + "%";
}

std::size_t TerminalColumns(int terminal) {
  winsize size{};
  if (terminal < 0 || ::ioctl(terminal, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
    return kDefaultColumns;
  return size.ws_col;
}

std::size_t LongestStageTitle() {
  std::size_t longest = 0;
  for (const FlashStage each : {FlashStage::kChecking, FlashStage::kWriting, FlashStage::kVerifying,
                                FlashStage::kRestarting})
    longest = std::max(longest, terminal::Columns(Tr(StageTitle(each))));
  return longest;
}

}  // namespace

bool TerminalShowsColour(int terminal) {
  const char* term = std::getenv("TERM");
  const char* noColour = std::getenv("NO_COLOR");
  return terminal >= 0 && ::isatty(terminal) != 0 && term != nullptr && *term != '\0' &&
         std::string_view(term) != "dumb" && (noColour == nullptr || *noColour == '\0');
}

std::string TerminalFlashScreen::Styled(const std::string& text, const char* style) const {
  return colour_ && style != nullptr ? style + text + kPlain : text;
}

// Wrapped to the terminal's columns by the same rules as the updater's terminal screens; each line
// is styled on its own, so that the style's codes take no room and end with their line.
std::string TerminalFlashScreen::Paragraph(const std::string& text, std::size_t indent,
                                           const char* style) const {
  const std::size_t columns = TerminalColumns(terminal_);
  std::string out;
  for (const std::string& line : terminal::Wrap(text, columns > indent ? columns - indent : 1))
    out += std::string(indent, ' ') + Styled(line, style) + "\n";
  return out;
}

std::string ProgressLine(FlashStage stage, int percent, std::size_t columns,
                         std::optional<std::chrono::seconds> left) {
  const std::string line = ProgressLine(stage, percent, columns);
  const std::size_t room = columns > 1 ? columns - 1 : 0;
  // Two blanks after the longest stage's name, so that the step stays put from stage to stage.
  const std::size_t title = terminal::Columns(Tr(StageTitle(stage)));
  const std::size_t gap = 2 + (LongestStageTitle() > title ? LongestStageTitle() - title : 0);
  const std::string step = StepText(stage);
  for (const std::string& tail : {left ? step + ", " + TimeLeftText(*left) : step, step})
    if (terminal::Columns(line) + gap + terminal::Columns(tail) <= room)
      return line + std::string(gap, ' ') + tail;
  return line;
}

std::string ProgressLine(FlashStage stage, int percent, std::size_t columns) {
  // The last column stays free: a line that fills it leaves some terminals at the next line.
  const std::size_t room = columns > 1 ? columns - 1 : 0;
  // The bar keeps its width from stage to stage: it leaves room for the longest stage name.
  const std::size_t longest = LongestStageTitle();
  std::string title = Tr(StageTitle(stage));
  const std::string number = Percentage(percent);
  // "  [bar] 100%  Stage": the indent, the brackets, a blank, the number, two blanks.
  const std::size_t wide = 2 + 2 + 1 + number.size() + 2;
  if (wide + kNarrowBarWidth + longest <= room)
    return "  " + Bar(percent, std::min(kBarWidth, room - wide - longest)) + " " + number + "  " +
           title;
  // "[bar] 100% Stage", the stage's name cut short where it does not fit.
  const std::size_t tight = 2 + 1 + number.size() + 1;
  const std::size_t bar = room > tight + longest ? room - tight - longest : 0;
  const std::size_t cells = std::max(kMinBarWidth, bar);
  const std::size_t titleRoom = room > tight + cells ? room - tight - cells : 0;
  if (terminal::Columns(title) > titleRoom)
    title = titleRoom > 1 ? terminal::Wrap(title, titleRoom - 1).front() + kEllipsis : "";
  return Bar(percent, cells) + " " + number + (title.empty() ? "" : " " + title);
}

void TerminalFlashScreen::QuietControlEcho() {
  termios settings{};
  if (echo_ || terminal_ < 0 || ::tcgetattr(terminal_, &settings) != 0) return;
  echo_ = settings;
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
  ::tcsetattr(terminal_, TCSANOW, &settings);
}

void TerminalFlashScreen::RestoreEcho() {
  if (echo_) ::tcsetattr(terminal_, TCSANOW, &*echo_);
  echo_.reset();
}

void TerminalFlashScreen::Begin(const FlashHeading& heading) {
  QuietControlEcho();
  out_ << Paragraph(std::string(kFlashScreenTitle) + ": " + Printable(heading.firmware) + ", " +
                    Printable(heading.fromVersion) + " \u2192 " + Printable(heading.toVersion))
       << Paragraph(Tr(kFlashWarning), 0, kWarningStyle);
  out_.flush();
}

void TerminalFlashScreen::Progress(FlashStage stage, int percent) {
  if (running_ && percent == lastPercent_ && stage == lastStage_ && left_ == shownLeft_) return;
  shownLeft_ = left_;
  lastPercent_ = percent;
  lastStage_ = stage;
  running_ = true;
  DrawProgress();
}

void TerminalFlashScreen::DrawProgress() {
  out_ << kClearLine << ProgressLine(lastStage_, lastPercent_, TerminalColumns(terminal_), left_);
  out_.flush();
}

void TerminalFlashScreen::End(const FlashEnding& ending) {
  if (running_) out_ << "\n";
  running_ = false;
  out_ << Paragraph(Tr(VerdictTitle(ending.outcome)), 0, VerdictStyle(ending.outcome));
  std::size_t start = 0;
  for (std::size_t end; (end = ending.text.find('\n', start)) != std::string::npos; start = end + 1)
    out_ << Paragraph(Printable(ending.text.substr(start, end - start)), 2);
  out_ << Paragraph(Printable(ending.text.substr(start)), 2);
  out_.flush();
}

void TerminalFlashScreen::Notice(const std::string& line) {
  out_ << (running_ ? kClearLine : "") << Paragraph(Printable(line));
  if (running_) DrawProgress();
  out_.flush();
}

}  // namespace qvn::tools
