// The flasher's progress line on a terminal: the full bar where there is room, a narrower bar and
// then a shortened stage name where there is not, never as wide as the terminal.
#include "tools/terminal_flash_screen.h"

#include <gtest/gtest.h>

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

TEST(TerminalFlashScreen, ANoticeTakesALineOfItsOwnAndTheBarIsDrawnAgainUnderIt) {
  std::ostringstream out;
  TerminalFlashScreen screen(out, -1);  // no terminal: 80 columns
  screen.Progress(FlashStage::kChecking, 5);
  screen.Notice("The flash cannot be interrupted.");
  const std::string bar = ProgressLine(FlashStage::kChecking, 5, 80);
  EXPECT_EQ(out.str(),
            "\r\033[K" + bar + "\r\033[KThe flash cannot be interrupted.\n\r\033[K" + bar);
}

}  // namespace
}  // namespace qvn::tools
