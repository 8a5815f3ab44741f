// SPDX-License-Identifier: MIT
// The window with the menu under it, fitted to the terminal's rows. When everything fits, the
// window is drawn whole above the menu. Otherwise the head (title and versions) stays at the top,
// the menu at the bottom, and the instructions between them show one page at a time, with a line
// saying how to page; the drawing then fills the rows exactly, so the head is never scrolled off.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/terminal/terminal_screen.h"

namespace qvn::terminal {

struct MenuScreen {
  WindowPicture window;
  std::vector<Choice> choices;
  std::string note;  // a short line above the prompt ("Not understood."), or empty
  std::string prompt;
  std::size_t width = 80;
  std::size_t height = 0;  // 0: unknown, nothing is paged
};

// firstLine: the first instruction line shown; it is moved back to fit the screen when needed.
std::string DrawMenuScreen(const MenuScreen& screen, std::size_t& firstLine);

// Whether the instructions are shown a page at a time.
bool Paged(const MenuScreen& screen);

enum class PageTurn { kNext, kBack };
// The first instruction line after turning the page. Next on the last page goes back to the top;
// back on the first page stays there.
std::size_t TurnPage(const MenuScreen& screen, std::size_t firstLine, PageTurn turn);

}  // namespace qvn::terminal
