// SPDX-License-Identifier: MIT
#include "support/hex_text.h"

#include <gtest/gtest.h>

namespace qvn {
namespace {

TEST(HexTextTest, WritesSixteenDigitsWithLeadingZeros) {
  EXPECT_EQ(Hex16(0), "0000000000000000");
  EXPECT_EQ(Hex16(0x8000000000000015ull), "8000000000000015");
  EXPECT_EQ(Hex16(0xabcdefull), "0000000000abcdef");
  EXPECT_EQ(Hex16(~0ull), "ffffffffffffffff");
}

TEST(HexTextTest, ReadsBackWhatItWritesAndRefusesOtherTexts) {
  const std::string bytes("\x00\x7f\x80\xff\n", 5);
  EXPECT_EQ(BytesToHex(bytes), "007f80ff0a");
  EXPECT_EQ(HexToBytes(BytesToHex(bytes)), bytes);
  EXPECT_EQ(HexToBytes("AbCd"), std::string("\xab\xcd"));
  EXPECT_EQ(HexToBytes(""), std::string());
  for (const char* bad : {"a", "abc", "0g", "-1", "+1", " 1", "1 "})
    EXPECT_FALSE(HexToBytes(bad)) << bad;
}

}  // namespace
}  // namespace qvn
