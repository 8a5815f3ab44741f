// SPDX-License-Identifier: MIT
#include "posix/utc_time.h"

#include <gtest/gtest.h>

namespace qvn::posix {
namespace {

// Compares fixed time points with their exact text. Finer digits are cut, never rounded: 123 ms
// and 999 us give .123, and 23:59:59 with 999 ms stays at :59 instead of moving into the next day.
TEST(UtcTimeText, GivesSecondsOrMillisecondsInUtc) {
  using namespace std::chrono;
  const struct {
    system_clock::time_point at;
    UtcPrecision precision;
    const char* text;
  } rows[] = {
      {system_clock::time_point{}, UtcPrecision::kSeconds, "1970-01-01T00:00:00Z"},
      {system_clock::time_point{}, UtcPrecision::kMilliseconds, "1970-01-01T00:00:00.000Z"},
      {sys_days{2024y / May / 1} + 10h + 7s + 123ms + 999us, UtcPrecision::kMilliseconds,
       "2024-05-01T10:00:07.123Z"},
      {sys_days{2024y / May / 1} + 23h + 59min + 59s + 999ms, UtcPrecision::kSeconds,
       "2024-05-01T23:59:59Z"},
  };
  for (const auto& row : rows) EXPECT_EQ(UtcTimeText(row.at, row.precision), row.text);
}

}  // namespace
}  // namespace qvn::posix
