// SPDX-License-Identifier: MIT
#include "posix/utc_time.h"

#include <time.h>

#include <cstdio>
#include <ctime>

namespace qvn::posix {

// Splits a time point into whole seconds for the calendar part and a remainder for the optional
// milliseconds.
std::string UtcTimeText(std::chrono::system_clock::time_point at, UtcPrecision precision) {
  // Floor, unlike truncation, keeps the remainder within 0 to 999 ms before 1970 too: -250 ms
  // becomes second -1 plus 750 ms.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(at);
  const std::time_t whole = std::chrono::system_clock::to_time_t(seconds);
  std::tm utc{};
  gmtime_r(&whole, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  if (precision == UtcPrecision::kSeconds) return std::string(text) + "Z";
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(at - seconds).count();
  char full[48];
  std::snprintf(full, sizeof full, "%s.%03dZ", text, static_cast<int>(millis));
  return full;
}

}  // namespace qvn::posix
