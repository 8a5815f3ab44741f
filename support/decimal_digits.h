// SPDX-License-Identifier: MIT
// The value of a text made of decimal digits only: no sign, no blanks, nothing after the digits.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace qvn {

// Nothing for the empty text, any other character, or a value beyond 32 bits.
inline std::optional<std::uint32_t> DecimalDigitsValue(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace qvn
