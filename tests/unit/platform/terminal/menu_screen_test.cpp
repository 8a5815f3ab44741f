// SPDX-License-Identifier: MIT
// The window and the menu fitted to the terminal's rows: whole when it fits, else a fixed head,
// a page of instructions and the menu, filling the rows exactly.
#include "platform/terminal/menu_screen.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "platform/ui/text_layout.h"

namespace qvn::terminal {
namespace {

MenuScreen Screen(std::size_t width, std::size_t height, std::string note = {}) {
  std::string instructions;
  for (int step = 1; step <= 9; ++step)
    instructions += "Step " + std::to_string(step) +
                    ". Click Restart in the QVN Firmware Update window and wait a while.\n\n";
  instructions += "Repeat steps 2 and 3.\n";
  return MenuScreen{{"QVN Firmware Update 1.0",
                     {{"Current QVN version:", "1.23f17"}, {"New QVN version:", "1.23f20"}},
                     instructions},
                    {"Restart", "Print", "About", "Quit"},
                    std::move(note),
                    "Type a number and press Return: ",
                    width,
                    height};
}

std::vector<std::string> Rows(const std::string& drawn) {
  std::vector<std::string> rows;
  std::istringstream in(drawn);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

TEST(MenuScreenTest, WhenEverythingFitsTheWindowIsDrawnWholeAboveTheMenu) {
  for (const std::size_t height : {0UL, 60UL}) {
    const MenuScreen screen = Screen(100, height);
    std::size_t first = 5;
    EXPECT_FALSE(Paged(screen));
    EXPECT_EQ(DrawMenuScreen(screen, first),
              DrawWindow(screen.window, 100) + DrawChoices(screen.choices, 100) + screen.prompt);
    EXPECT_EQ(first, 0u);
  }
}

// A note ("Not understood.") under a window that just fits costs the blank line above the title,
// never an instruction line hidden behind the paging hint.
TEST(MenuScreenTest, ANoteUnderAWindowThatJustFitsHidesNoLine) {
  std::size_t first = 0;
  const std::size_t rows = Rows(DrawMenuScreen(Screen(100, 0), first)).size();
  const MenuScreen noted = Screen(100, rows, "Not understood.");
  EXPECT_FALSE(Paged(noted));
  const std::vector<std::string> drawn = Rows(DrawMenuScreen(noted, first));
  ASSERT_EQ(drawn.size(), rows + 1);
  EXPECT_EQ(drawn[0], "");  // what scrolls off
  EXPECT_EQ(drawn[1].rfind("== QVN Firmware Update 1.0 ", 0), 0u);
  EXPECT_TRUE(Paged(Screen(100, rows - 1, "Not understood.")));
}

TEST(MenuScreenTest, OnASmallTerminalTheHeadStaysWhilePagesRevealEveryLine) {
  for (const auto& [width, height, note] :
       {std::tuple{60UL, 15UL, ""}, {40UL, 14UL, "Not understood."}, {100UL, 20UL, ""}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const MenuScreen screen = Screen(width, height, note);
    ASSERT_TRUE(Paged(screen));
    std::size_t first = 0;
    std::string seen;
    for (int page = 0; page < 40; ++page) {
      const std::vector<std::string> rows = Rows(DrawMenuScreen(screen, first));
      ASSERT_EQ(rows.size(), height);
      EXPECT_EQ(rows[0].rfind("== QVN Firmware Update 1.0 ", 0), 0u) << rows[0];
      EXPECT_EQ(rows[2].find("Current QVN version: 1.23f17"), 2u);
      EXPECT_EQ(rows.back(), screen.prompt);
      for (const std::string& row : rows) EXPECT_LE(Columns(row), width) << row;
      for (const std::string& row : rows) seen += row + "\n";
      const std::size_t next = TurnPage(screen, first, PageTurn::kNext);
      if (next == 0) break;  // the last page turns back to the top
      EXPECT_GT(next, first);
      EXPECT_EQ(TurnPage(screen, next, PageTurn::kBack), first);  // back to the same page
      first = next;
    }
    EXPECT_NE(seen.find("Repeat steps 2 and 3."), std::string::npos);
    EXPECT_NE(seen.find("Step 9. Click"), std::string::npos);
    EXPECT_NE(seen.find("[-] page back, [Return] to the top"), std::string::npos);
    EXPECT_EQ(TurnPage(screen, 0, PageTurn::kBack), 0u);
  }
}

}  // namespace
}  // namespace qvn::terminal
