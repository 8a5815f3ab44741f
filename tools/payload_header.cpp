#include "tools/payload_header.h"

namespace qvn::tools {
namespace {

constexpr std::string_view kPrefix = "# Version: ";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Consumes between min and max digits from the front of text; false when fewer than min are there.
bool TakeDigits(std::string_view& text, std::size_t min, std::size_t max) {
  std::size_t count = 0;
  while (count < text.size() && count < max && IsDigit(text[count])) ++count;
  if (count < min) return false;
  text.remove_prefix(count);
  return true;
}

bool IsVersionWord(std::string_view word) {
  if (!TakeDigits(word, 1, 2) || word.empty() || word.front() != '.') return false;
  word.remove_prefix(1);
  if (!TakeDigits(word, 1, 2) || word.empty() || !IsLetter(word.front())) return false;
  word.remove_prefix(1);
  return TakeDigits(word, 1, 4) && word.empty();
}

}  // namespace

std::optional<std::string> PayloadVersion(std::string_view contents) {
  if (!contents.starts_with(kPrefix)) return std::nullopt;
  contents.remove_prefix(kPrefix.size());
  const std::size_t end = contents.find_first_of(std::string_view(" \t\r\n\0", 5));
  const std::string_view word = contents.substr(0, end);
  if (!IsVersionWord(word)) return std::nullopt;
  return std::string(word);
}

}  // namespace qvn::tools
