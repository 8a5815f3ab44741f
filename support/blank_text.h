// SPDX-License-Identifier: MIT
// White space in texts: the characters formatted input skips, and the blanks (spaces and tabs)
// around a typed or listed item.
#pragma once

#include <string_view>

namespace qvn {

// Space, tab, line feed, vertical tab, form feed or carriage return, as in the "C" locale.
constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// text without the spaces and tabs at either end; a blank text gives the empty text.
constexpr std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace qvn
