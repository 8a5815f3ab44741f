// SPDX-License-Identifier: MIT
#include "tools/firmware/payload_header.h"

#include <algorithm>

#include "support/firmware_header.h"

namespace qvn::tools {
namespace {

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

std::optional<std::string> PayloadVersion(std::string_view start) {
  const bool cut = start.size() >= kHeaderReadLimit;  // the payload may go on beyond the header
  std::string_view header = start.substr(0, kHeaderReadLimit);
  if (!header.starts_with(kVersionPrefix)) return std::nullopt;
  header.remove_prefix(kVersionPrefix.size());
  header.remove_prefix(std::min(header.find_first_not_of(" \t"), header.size()));
  const std::size_t end = header.find_first_of(std::string_view(" \t\r\n\0", 5));
  if (end == std::string_view::npos && cut) return std::nullopt;
  const std::string_view word = header.substr(0, end);
  if (!IsVersionWord(word)) return std::nullopt;
  return std::string(word);
}

}  // namespace qvn::tools
