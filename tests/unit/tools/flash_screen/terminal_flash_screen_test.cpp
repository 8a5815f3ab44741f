// SPDX-License-Identifier: MIT
// The flasher's progress line on a terminal: the full bar where there is room, a narrower bar and
// then a shortened stage name where there is not, never as wide as the terminal.
#include "tools/flash_screen/terminal_flash_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

namespace qvn::tools {
namespace {

std::size_t Columns(const std::string& text) {
  std::size_t columns = 0;
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

TEST(TerminalFlashScreen, TheProgressLineFitsEveryWidthFromTwentyColumns) {
  const std::string full = "  [###############...............]  50%  Writing the firmware";
  EXPECT_EQ(ProgressLine(FlashStage::kWriting, 50, 100), full);
  EXPECT_EQ(ProgressLine(FlashStage::kWriting, 50, full.size() + 1), full);
  EXPECT_EQ(ProgressLine(FlashStage::kWriting, 50, 40), "[#####......]  50% Writing the firmware");
  EXPECT_EQ(ProgressLine(FlashStage::kWriting, 100, 20), "[#####] 100% Writi\u2026");
  for (std::size_t width = 20; width <= 100; ++width)
    for (const FlashStage stage : {FlashStage::kChecking, FlashStage::kWriting}) {
      const std::string line = ProgressLine(stage, 100, width);
      EXPECT_LT(Columns(line), width) << line;
      EXPECT_NE(line.find("100%"), std::string::npos) << line;
    }
}

// The step and the time left follow the stage where they fit, each dropped in turn where not.
TEST(TerminalFlashScreen, TheProgressLineTellsTheStepAndTheTimeLeftWhereTheyFit) {
  const std::string full = "  [###############...............]  50%  Writing the firmware";
  const std::chrono::seconds left(6);
  EXPECT_EQ(ProgressLine(FlashStage::kWriting, 50, 100, left),
            full + "  Step 2 of 4, about 6 s left");
  EXPECT_EQ(ProgressLine(FlashStage::kWriting, 50, 80, left), full + "  Step 2 of 4");
  EXPECT_EQ(ProgressLine(FlashStage::kWriting, 50, 40, left),
            ProgressLine(FlashStage::kWriting, 50, 40));
  // Shorter stage names are padded, so that the step stays in its column.
  EXPECT_EQ(ProgressLine(FlashStage::kVerifying, 80, 100, left).find("Step 3 of 4"),
            full.size() + 2);
  for (std::size_t width = 20; width <= 100; ++width)
    EXPECT_LT(Columns(ProgressLine(FlashStage::kRestarting, 100, width, left)), width);
}

TEST(TerminalFlashScreen, ANoticeTakesALineOfItsOwnAndTheBarIsDrawnAgainUnderIt) {
  std::ostringstream out;
  TerminalFlashScreen screen(out, -1);  // no terminal: 80 columns
  screen.Progress(FlashStage::kChecking, 5);
  screen.Notice("The flash cannot be interrupted.");
  const std::string bar = ProgressLine(FlashStage::kChecking, 5, 80, std::nullopt);
  EXPECT_EQ(out.str(),
            "\r\033[K" + bar + "\r\033[KThe flash cannot be interrupted.\n\r\033[K" + bar);
}

// Bold and colour only on a terminal that has them: TERM names one, not "dumb", and NO_COLOR is
// not set.
TEST(TerminalFlashScreen, TheWarningAndTheVerdictAreColouredOnlyWhereTheTerminalHasColour) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  struct Case {
    const char* term;
    const char* noColour;
    int fd;
    bool coloured;
  } cases[] = {{"xterm-256color", nullptr, terminal, true},
               {"xterm", "1", terminal, false},
               {"dumb", nullptr, terminal, false},
               {nullptr, nullptr, terminal, false},
               {"xterm", nullptr, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term ? c.term : "no TERM") + (c.noColour ? ", NO_COLOR" : ""));
    c.term ? ::setenv("TERM", c.term, 1) : ::unsetenv("TERM");
    c.noColour ? ::setenv("NO_COLOR", c.noColour, 1) : ::unsetenv("NO_COLOR");
    std::ostringstream out;
    {
      TerminalFlashScreen screen(out, c.fd);
      screen.Begin({"QVN firmware r41.qvn", "1.23f17", "1.23f20"});
      screen.End({FlashOutcome::kError, "Not written."});
    }
    EXPECT_EQ(out.str().find("\033[1;33mDo not power off") != std::string::npos, c.coloured);
    EXPECT_EQ(out.str().find("\033[1;31mUpdate failed\033[0m\n") != std::string::npos, c.coloured);
    if (!c.coloured) {
      EXPECT_EQ(out.str().find('\033'), std::string::npos) << out.str();
    }
  }
  ::unsetenv("TERM");
  ::unsetenv("NO_COLOR");
  ::close(terminal);
  ::close(master);
}

}  // namespace
}  // namespace qvn::tools
