#include "platform/terminal/typed_input.h"

namespace qvn::terminal {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::size_t> ChoiceNumber(std::string_view text, const std::vector<char>& letters) {
  const std::size_t count = letters.size();
  if (text.size() == 1) {
    const char lower =
        (text[0] >= 'A' && text[0] <= 'Z') ? static_cast<char>(text[0] - 'A' + 'a') : text[0];
    for (std::size_t i = 0; i < count; ++i)
      if (letters[i] != '\0' && letters[i] == lower) return i + 1;
  }
  if (text.empty() || text.size() > 3) return std::nullopt;
  std::size_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  if (number < 1 || number > count) return std::nullopt;
  return number;
}

std::optional<PageTurn> PageKey(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text == "+" || text == "\x1b[B" || text == "\x1bOB") return PageTurn::kNext;
  if (text == "-" || text == "\x1b[A" || text == "\x1bOA") return PageTurn::kBack;
  return std::nullopt;
}

}  // namespace qvn::terminal
