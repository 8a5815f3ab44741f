// SPDX-License-Identifier: MIT
// The one formatter for the placeholders of user texts and log lines: %@ and %s take a text,
// %d an integer in decimal, %x an integer as unsigned 32-bit hexadecimal, %02x the same with at
// least two digits, %% a percent sign.
//
// It is type-safe: each placeholder takes the next value; a placeholder without a value, or whose
// value is of the other kind, is left in the result as it stands. A translated format with missing,
// extra or reordered placeholders thus never reads a wrong value and never crashes.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace qvn {

class FormatArg {
 public:
  FormatArg(const char* text) : value_(std::string(text)) {}
  FormatArg(std::string_view text) : value_(std::string(text)) {}
  FormatArg(const std::string& text) : value_(text) {}
  template <std::integral Integer>
  FormatArg(Integer number) : value_(static_cast<std::int64_t>(number)) {}

  const std::string* Text() const { return std::get_if<std::string>(&value_); }
  const std::int64_t* Number() const { return std::get_if<std::int64_t>(&value_); }

 private:
  std::variant<std::string, std::int64_t> value_;
};

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args);

// Marks a user text's English wording that is looked up later (in a table, say), so that the
// string-table extraction finds it. Texts looked up where they stand use Loc and LocFormat.
constexpr const char* TextKey(const char* key) { return key; }

}  // namespace qvn
