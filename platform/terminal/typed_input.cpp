// SPDX-License-Identifier: MIT
#include "platform/terminal/typed_input.h"

#include "support/blank_text.h"
#include "support/decimal_digits.h"

namespace qvn::terminal {

std::optional<std::size_t> ChoiceNumber(std::string_view text, const std::vector<char>& letters) {
  const std::size_t count = letters.size();
  if (text.size() == 1) {
    const char lower =
        (text[0] >= 'A' && text[0] <= 'Z') ? static_cast<char>(text[0] - 'A' + 'a') : text[0];
    // Letters are tried before digits; a '\0' entry stands for no key and matches nothing.
    for (std::size_t i = 0; i < count; ++i)
      if (letters[i] != '\0' && letters[i] == lower) return i + 1;
  }
  if (text.size() > 3) return std::nullopt;
  const auto number = DecimalDigitsValue(text);
  // Zero is refused along with numbers past the last choice, so ReadChoice can subtract 1 without
  // wrapping around.
  if (!number || *number < 1 || *number > count) return std::nullopt;
  return *number;
}

std::optional<PageTurn> PageKey(std::string_view text) {
  text = TrimBlanks(text);
  // Each arrow has two forms because a terminal sends "[" in normal and "O" in application cursor
  // mode.
  if (text.empty() || text == "+" || text == "\x1b[B" || text == "\x1bOB") return PageTurn::kNext;
  if (text == "-" || text == "\x1b[A" || text == "\x1bOA") return PageTurn::kBack;
  return std::nullopt;
}

}  // namespace qvn::terminal
