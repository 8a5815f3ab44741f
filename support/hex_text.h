// SPDX-License-Identifier: MIT
// Hexadecimal texts, written in lower case: of byte strings, two digits a byte in stored order, and
// of a 64-bit value as its sixteen digits, most significant first. Read back in either case, with
// no prefix, sign or space: byte strings of any length, byte arrays of their exact length, and
// numbers of 1 to 16 digits.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qvn {

inline constexpr std::string_view kHexDigits = "0123456789abcdef";

// Appends the byte's two digits to text.
inline void AppendHexByte(std::string& text, std::uint8_t byte) {
  text += kHexDigits[byte >> 4];
  text += kHexDigits[byte & 0x0f];
}

inline std::string BytesToHex(const std::uint8_t* bytes, std::size_t count) {
  std::string hex;
  hex.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) AppendHexByte(hex, bytes[i]);
  return hex;
}

inline std::string BytesToHex(std::string_view bytes) {
  return BytesToHex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// "8000000000000015": all sixteen digits, leading zeros kept.
inline std::string Hex16(std::uint64_t value) {
  std::string hex;
  hex.reserve(16);
  for (int shift = 56; shift >= 0; shift -= 8)
    AppendHexByte(hex, static_cast<std::uint8_t>(value >> shift));
  return hex;
}

// The bytes of an even number of hex digits (either case), or nullopt.
inline std::optional<std::string> HexToBytes(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const char* first = hex.data() + i;
    const auto [end, failure] = std::from_chars(first, first + 2, value, 16);
    if (failure != std::errc() || end != first + 2) return std::nullopt;
    bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

// The N bytes of exactly 2 * N hex digits, or nullopt.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> HexToByteArray(std::string_view hex) {
  if (hex.size() != 2 * N) return std::nullopt;
  const std::optional<std::string> bytes = HexToBytes(hex);
  if (!bytes) return std::nullopt;
  std::array<std::uint8_t, N> out{};
  std::transform(bytes->begin(), bytes->end(), out.begin(),
                 [](char byte) { return static_cast<std::uint8_t>(byte); });
  return out;
}

// The value of 1 to 16 hex digits, or nullopt.
inline std::optional<std::uint64_t> HexToNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  std::uint64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, failure] = std::from_chars(digits.data(), end, value, 16);
  if (failure != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace qvn
