// SPDX-License-Identifier: MIT
#include "support/hex_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

namespace qvn {
namespace {

// Checks the hexadecimal writers and readers against each other and against fixed texts. Hex16 and
// BytesToHex write lower-case digits; HexToBytes, HexToByteArray and HexToNumber take either case.
// The three readers are run side by side over the same texts, since they differ in the lengths
// they allow.
TEST(HexTextTest, WritesSixteenDigitsWithLeadingZeros) {
  EXPECT_EQ(Hex16(0), "0000000000000000");
  EXPECT_EQ(Hex16(0x8000000000000015ull), "8000000000000015");
  EXPECT_EQ(Hex16(0xabcdefull), "0000000000abcdef");
  EXPECT_EQ(Hex16(~0ull), "ffffffffffffffff");
}

TEST(HexTextTest, ReadsBackWhatItWritesAndRefusesOtherTexts) {
  // The length is given because the first byte is zero, which would otherwise end the string at
  // once.
  const std::string bytes("\x00\x7f\x80\xff\n", 5);
  EXPECT_EQ(BytesToHex(bytes), "007f80ff0a");
  EXPECT_EQ(HexToBytes(BytesToHex(bytes)), bytes);
  EXPECT_EQ(HexToBytes("AbCd"), std::string("\xab\xcd"));
  // An empty text is a valid empty byte string, not a failure; a caller can tell the two apart
  // through the optional.
  EXPECT_EQ(HexToBytes(""), std::string());
  for (const char* bad : {"a", "abc", "0g", "-1", "+1", " 1", "1 "})
    EXPECT_FALSE(HexToBytes(bad)) << bad;
}

// Every reader takes digits of either case and nothing else: no prefix, sign, space or other
// character; byte texts only in pairs, arrays only at their length, numbers of 1 to 16 digits.
TEST(HexTextTest, ReadersAcceptExactlyTheirDigits) {
  using Pair = std::array<std::uint8_t, 2>;
  // For bytes a row states just whether the text is taken; the decoded content is checked in the
  // test before.
  struct Row {
    std::string_view text;
    bool bytes;
    std::optional<Pair> pair;
    std::optional<std::uint64_t> number;
  };
  // "abc" is a number but has an odd digit, so it is no byte text. "abcdef" is three bytes, too
  // long for the array of two. Seventeen digits are refused as a number even when their value is
  // 1: the digits are counted, not the size of the result.
  const Row rows[] = {
      {"", true, std::nullopt, std::nullopt},
      {"7", false, std::nullopt, 0x7},
      {"aBcD", true, Pair{0xab, 0xcd}, 0xabcd},
      {"00ff", true, Pair{0x00, 0xff}, 0xff},
      {"abc", false, std::nullopt, 0xabc},
      {"abcdef", true, std::nullopt, 0xabcdef},
      {"FFFFFFFFFFFFFFFF", true, std::nullopt, ~0ull},
      {"8000000000000015", true, std::nullopt, 0x8000000000000015ull},
      {"00000000000000001", false, std::nullopt, std::nullopt},
      {"000000000000000000", true, std::nullopt, std::nullopt},  // too long, even as zeros
      {"0x12", false, std::nullopt, std::nullopt},
      {"0X12", false, std::nullopt, std::nullopt},
      {"-123", false, std::nullopt, std::nullopt},
      {"+123", false, std::nullopt, std::nullopt},
      {" 123", false, std::nullopt, std::nullopt},
      {"123 ", false, std::nullopt, std::nullopt},
      {"12g4", false, std::nullopt, std::nullopt},
      {std::string_view("12\0"
                        "4",
                        4),
       false, std::nullopt, std::nullopt},
      {"\xc3\xa9"
       "12",
       false, std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(HexToBytes(row.text).has_value(), row.bytes) << row.text;
    EXPECT_EQ(HexToByteArray<2>(row.text), row.pair) << row.text;
    EXPECT_EQ(HexToNumber(row.text), row.number) << row.text;
  }
}

}  // namespace
}  // namespace qvn
