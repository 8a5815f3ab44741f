// SPDX-License-Identifier: MIT
#include "support/blank_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace qvn {
namespace {

// Pins down two notions of blank: TrimBlanks removes spaces and tabs at the ends but keeps line
// feeds and carriage returns, while IsSpace accepts those too.
TEST(BlankText, TrimsSpacesAndTabsOnlyAtTheEnds) {
  struct Row {
    std::string_view text, trimmed;
  };
  const Row rows[] = {
      {"", ""},         {" \t ", ""},    {"2", "2"},         {"\t 2 \t", "2"},
      {" a b ", "a b"}, {" x\n", "x\n"}, {"\r1\r", "\r1\r"},
  };
  for (const Row& row : rows) EXPECT_EQ(TrimBlanks(row.text), row.trimmed) << row.text;
}

TEST(BlankText, SpaceIsWhatTheCLocaleCallsSpace) {
  // Includes the negative char values, so bytes beyond ASCII, such as 0xA0, must not count as
  // space.
  for (int c = -128; c < 128; ++c) {
    const char ch = static_cast<char>(c);
    const bool expected = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    EXPECT_EQ(IsSpace(ch), expected) << c;
  }
}

}  // namespace
}  // namespace qvn
