// SPDX-License-Identifier: MIT
// What a line typed at the terminal means: a choice, by its number or letter key, or a page key.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/terminal/menu_screen.h"

namespace qvn::terminal {

// 1 to the number of choices, as typed, or the choice's letter key (letters as ChoiceLetters
// gives them) in either case; nothing for any other text.
std::optional<std::size_t> ChoiceNumber(std::string_view text, const std::vector<char>& letters);

// Return alone (or blanks), "+" or the down arrow turn to the next page; "-" or the up arrow
// back. The arrows come as the escape sequences the terminal sends for them.
std::optional<PageTurn> PageKey(std::string_view text);

}  // namespace qvn::terminal
