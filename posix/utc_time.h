// SPDX-License-Identifier: MIT
// A time as ISO-8601 UTC text, as the machine's logs and its flash history write it.
#pragma once

#include <chrono>
#include <string>

namespace qvn::posix {

enum class UtcPrecision {
  kSeconds,       // "2024-05-01T10:00:00Z"
  kMilliseconds,  // "2024-05-01T10:00:00.123Z"
};

std::string UtcTimeText(std::chrono::system_clock::time_point at, UtcPrecision precision);

inline std::string UtcNowText(UtcPrecision precision) {
  return UtcTimeText(std::chrono::system_clock::now(), precision);
}

}  // namespace qvn::posix
