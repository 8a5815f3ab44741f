// SPDX-License-Identifier: MIT
// Whether a wider integer holds a value a signed 32-bit field can take.
#pragma once

#include <cstdint>
#include <limits>

namespace qvn {

constexpr bool FitsInInt32(std::int64_t number) {
  return number >= std::numeric_limits<std::int32_t>::min() &&
         number <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace qvn
