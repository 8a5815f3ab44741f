// Plain-text layout for the terminal: word wrapping by display columns (one column per UTF-8
// character) and framed blocks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qvn::terminal {

// Characters in text, counting each UTF-8 sequence once.
std::size_t Columns(std::string_view text);

// Breaks text into lines of at most width columns: at line feeds, then between words; a word
// longer than the width is cut. Empty lines are kept.
std::vector<std::string> Wrap(std::string_view text, std::size_t width);

}  // namespace qvn::terminal
