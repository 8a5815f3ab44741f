// SPDX-License-Identifier: MIT
#include "support/int32_range.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qvn {
namespace {

// FitsInInt32 must accept both ends of the 32-bit range and refuse their outer neighbours, as well
// as the smallest 64-bit number.
TEST(Int32Range, HoldsBothLimitsAndNothingBeyond) {
  struct Row {
    std::int64_t number;
    bool fits;
  };
  const Row rows[] = {
      {0, true},           {2147483647, true},   {-2147483648LL, true},
      {2147483648, false}, {-2147483649, false}, {INT64_MIN, false},
  };
  for (const Row& row : rows) EXPECT_EQ(FitsInInt32(row.number), row.fits) << row.number;
}

}  // namespace
}  // namespace qvn
