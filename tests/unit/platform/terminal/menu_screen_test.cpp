// SPDX-License-Identifier: MIT
// The window and the menu fitted to the terminal's rows: whole when it fits, else a fixed head,
// a page of instructions and the menu, filling the rows exactly.
#include "platform/terminal/menu_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  // The row of the first version: under the rule and a blank line, or, where a page would hold
  // fewer than four instruction lines, right under the rule (the head compacts).
  for (const auto& [width, height, note, versionRow] : {std::tuple{60UL, 15UL, "", 2UL},
                                                        {40UL, 14UL, "Not understood.", 2UL},
                                                        {100UL, 20UL, "", 2UL},
                                                        {40UL, 12UL, "", 1UL}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const MenuScreen screen = Screen(width, height, note);
    ASSERT_TRUE(Paged(screen));
    std::size_t first = 0;
    std::string seen;
    for (int page = 0; page < 40; ++page) {
      const std::vector<std::string> rows = Rows(DrawMenuScreen(screen, first));
      ASSERT_EQ(rows.size(), height);
      EXPECT_EQ(rows[0].rfind("== QVN Firmware Update 1.0 ", 0), 0u) << rows[0];
      EXPECT_EQ(rows[versionRow].find("Current QVN version: 1.23f17"), 2u);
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
    // A note takes the hint's rows, before the keys where both fit.
    EXPECT_NE(seen.find(*note ? "Not understood." : "[-] page back, [Return] to the top"),
              std::string::npos);
    EXPECT_EQ(TurnPage(screen, 0, PageTurn::kBack), 0u);
  }
}

// At 12 rows the head gives up its blank lines, so that a page holds at least four instruction
// lines, where it held two.
TEST(MenuScreenTest, AtTwelveRowsTheHeadCompactsToLeaveFourInstructionLines) {
  for (const std::size_t height : {12UL, 13UL}) {
    std::size_t first = 0;
    const std::vector<std::string> rows = Rows(DrawMenuScreen(Screen(40, height), first));
    ASSERT_EQ(rows.size(), height);
    EXPECT_EQ(rows[1], "  Current QVN version: 1.23f17");
    EXPECT_EQ(rows[2], "  New QVN version: 1.23f20");
    EXPECT_EQ(rows[3].rfind("  Step 1. Click", 0), 0u) << rows[3];
    const auto hint = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
      return row.find("next page") != std::string::npos;
    });
    ASSERT_NE(hint, rows.end());
    EXPECT_GE(hint - rows.begin() - 3, 4);
    EXPECT_EQ(hint[1].rfind("  [1 r] Restart", 0), 0u);  // no blank line above the menu
  }
}

// At 20 columns and 12 rows the compact head leaves too few rows: it becomes the first page's top,
// and every page, a noted one too, fills the rows exactly with the menu and the prompt in place.
TEST(MenuScreenTest, AtTwentyByTwelveTheHeadIsPagedWithTheInstructions) {
  for (const char* note : {"", "Not understood."}) {
    SCOPED_TRACE(note);
    const MenuScreen screen = Screen(20, 12, note);
    ASSERT_TRUE(Paged(screen));
    std::size_t first = 0;
    std::string seen;
    std::vector<std::string> firstPage;
    for (int page = 0; page < 80; ++page) {
      const std::vector<std::string> rows = Rows(DrawMenuScreen(screen, first));
      ASSERT_EQ(rows.size(), 12u);
      if (page == 0) firstPage = rows;
      if (page > 0) {
        EXPECT_NE(rows[0], "  1.23f20");  // a page starts with a version's caption
      }
      for (const std::string& row : rows) EXPECT_LE(Columns(row), 20u) << row;
      EXPECT_EQ(rows[rows.size() - 6], "  [1 r] Restart");
      const auto hint = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
        return row.find("[Return]") != std::string::npos ||
               row.find("Not understood.") != std::string::npos;
      });
      ASSERT_NE(hint, rows.end());
      EXPECT_GE(hint - rows.begin(), 5);
      for (auto row = rows.begin(); row != hint; ++row) seen += *row + "\n";
      const std::size_t next = TurnPage(screen, first, PageTurn::kNext);
      if (next == 0) break;
      EXPECT_GT(next, first);
      first = next;
    }
    EXPECT_EQ(firstPage[0], "== QVN Firmware");
    EXPECT_EQ(firstPage[2], "  Current QVN");
    EXPECT_NE(seen.find("  1.23f20\n"), std::string::npos);
    // Every instruction line of the window at this width is shown on some page.
    for (const std::string& line : InstructionLines(screen.window, 20))
      EXPECT_NE(seen.find(line), std::string::npos) << line;
  }
}

// A page's hint that takes fewer rows than the longest leaves them to the page, not to blank rows.
TEST(MenuScreenTest, AShortHintLeavesNoBlankRowAboveIt) {
  const MenuScreen screen = Screen(30, 14);
  std::size_t first = 0;
  for (int page = 0; page == 0 || (page < 20 && first != 0); ++page) {
    const std::vector<std::string> rows = Rows(DrawMenuScreen(screen, first));
    const auto hint = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
      return row.find("[Return]") != std::string::npos || row.find("[-]") != std::string::npos;
    });
    ASSERT_NE(hint, rows.end());
    // Under the three rows of the compact head, the instruction lines from the page's first up to
    // the hint, with no blank row put in.
    const std::vector<std::string> lines = InstructionLines(screen.window, 30);
    for (auto row = rows.begin() + 3; row != hint; ++row) {
      const std::size_t line = first + static_cast<std::size_t>(row - rows.begin() - 3);
      EXPECT_EQ(*row, line < lines.size() ? lines[line] : "") << "page at " << first;
    }
    EXPECT_LT(first + static_cast<std::size_t>(hint - rows.begin() - 3), lines.size() + 1);
    first = TurnPage(screen, first, PageTurn::kNext);
  }
}

}  // namespace
}  // namespace qvn::terminal
