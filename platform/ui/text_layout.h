// SPDX-License-Identifier: MIT
// Plain-text layout for the terminal toolkit and qvn-machine's text screens: line breaking by
// display columns (a double-width character, as in Japanese, takes two) and framed blocks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qvn::terminal {

// The terminal columns text takes: each character's display width, by the C library's wcwidth in
// a UTF-8 character type (C.UTF-8 when the environment's is not UTF-8). A byte that is no valid
// UTF-8 and a character with no width of its own take one column each.
std::size_t Columns(std::string_view text);

// Breaks text into lines of at most width columns: at line feeds, then where the Unicode
// line-breaking rules allow (between words, between ideographs, after a hyphen; never before
// "。" or "、", a small kana or "ー", never inside a version or a web address). A piece longer than
// the width is cut between characters, filling the line it starts on. The blanks at a break are
// dropped, the last line keeps its own; empty lines are kept. The one wrapping of every line the
// terminal screens print.
std::vector<std::string> Wrap(std::string_view text, std::size_t width);

}  // namespace qvn::terminal
