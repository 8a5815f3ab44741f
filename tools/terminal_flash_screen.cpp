/*
 * Shows a flash as text on a stream. Begin writes the heading, Progress redraws a single line in
 * place, and End moves off that line and writes the verdict, so they are meant to be called in
 * that order. Each flushes, because the progress line has no line feed to push it out.
 */
#include "tools/terminal_flash_screen.h"

#include <string>

#include "platform/automation/message_line.h"
#include "tools/flash_texts.h"

namespace qvn::tools {
namespace {

constexpr int kBarWidth = 30;
// Returns to the first column and erases the line, so a shorter stage title leaves nothing of a
// longer one.
const char kClearLine[] = "\r\033[K";

// The heading's names and versions and the ending's lines come from the machine and the payload:
// escaped and bounded, so that none of them drives the terminal.
std::string Printable(const std::string& text) { return MessageLine(text); }

// Needs a percent from 0 to 100. Division rounds down: 50 fills 15 of 30 places and 99 fills 29,
// so the bar is full only at 100.
std::string Bar(int percent) {
  const int filled = percent * kBarWidth / 100;
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "]";
}

}  // namespace

void TerminalFlashScreen::Begin(const FlashHeading& heading) {
  out_ << kFlashScreenTitle << ": " << Printable(heading.firmware) << ", "
       << Printable(heading.fromVersion) << " \u2192 " << Printable(heading.toVersion) << "\n"
       << Tr(kFlashWarning) << "\n";
  out_.flush();
}

void TerminalFlashScreen::Progress(FlashStage stage, int percent) {
  if (percent == lastPercent_ && stage == lastStage_) return;
  lastPercent_ = percent;
  lastStage_ = stage;
  std::string number = std::to_string(percent);
  // Pads to three places so the titles stay aligned; the number must not be longer than that.
  number.insert(0, 3 - number.size(), ' ');
  out_ << kClearLine << "  " << Bar(percent) << " " << number << "%  " << Tr(StageTitle(stage));
  out_.flush();
}

void TerminalFlashScreen::End(const FlashEnding& ending) {
  out_ << "\n" << Tr(VerdictTitle(ending.verdict)) << "\n";
  std::size_t start = 0;
  // Split before Printable, which would otherwise escape the line feeds too. The last piece is
  // written after the loop.
  for (std::size_t end; (end = ending.text.find('\n', start)) != std::string::npos; start = end + 1)
    out_ << "  " << Printable(ending.text.substr(start, end - start)) << "\n";
  out_ << "  " << Printable(ending.text.substr(start)) << "\n";
  out_.flush();
}

}  // namespace qvn::tools
