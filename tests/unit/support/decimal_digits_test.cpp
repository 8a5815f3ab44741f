// SPDX-License-Identifier: MIT
#include "support/decimal_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace qvn {
namespace {

// DecimalDigitsValue must take plain digits up to 4294967295, leading zeros included, and give
// nothing for one more, an empty text, a sign, a blank or a 0x prefix.
TEST(DecimalDigits, DigitsOnlyAndWithin32Bits) {
  struct Row {
    std::string_view text;
    std::optional<std::uint32_t> value;
  };
  const Row rows[] = {
      {"0", 0u},          {"007", 7u}, {"4294967295", 4294967295u},
      {"4294967296", {}}, {"", {}},    {"-1", {}},
      {"+1", {}},         {" 1", {}},  {"1 ", {}},
      {"12a", {}},        {"0x1", {}},
  };
  for (const Row& row : rows) EXPECT_EQ(DecimalDigitsValue(row.text), row.value) << row.text;
}

}  // namespace
}  // namespace qvn
