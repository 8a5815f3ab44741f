// SPDX-License-Identifier: MIT
// Texts carried in byte strings: registry model values and firmware file data hold a text that
// ends at its first zero byte, or at the end of the bytes when they hold none.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qvn {

inline std::string TextBeforeZero(std::span<const std::uint8_t> bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return std::string(bytes.begin(), end);
}

inline std::string_view TextBeforeZero(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace qvn
