#include "tools/payload_header.h"

#include <algorithm>

namespace qvn::tools {
namespace {

constexpr std::string_view kPrefix = "# Version: ";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The flasher takes the header's first word as the version it writes: it must begin with a digit,
// as every version the updater accepts does, and hold printable ASCII only.
bool IsVersionWord(std::string_view word) {
  if (word.empty() || !IsDigit(word.front())) return false;
  for (const char c : word)
    if (c < '!' || c > '~') return false;
  return true;
}

}  // namespace

std::optional<std::string> PayloadVersion(std::string_view contents) {
  if (!contents.starts_with(kPrefix)) return std::nullopt;
  contents.remove_prefix(kPrefix.size());
  contents.remove_prefix(std::min(contents.find_first_not_of(" \t"), contents.size()));
  const std::size_t end = contents.find_first_of(std::string_view(" \t\r\n\0", 5));
  const std::string_view word = contents.substr(0, end);
  if (!IsVersionWord(word)) return std::nullopt;
  return std::string(word);
}

}  // namespace qvn::tools
