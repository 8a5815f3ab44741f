// SPDX-License-Identifier: MIT
// Authorization statuses with a meaning of their own: the host answers them, the updater acts on
// them and the machine's report tells the person what they meant.
#pragma once

#include <cstdint>

namespace qvn {

inline constexpr std::int32_t kAuthSuccess = 0;
inline constexpr std::int32_t kAuthCanceled = -60006;
inline constexpr std::int32_t kAuthDenied = -60005;
inline constexpr std::int32_t kAuthInvalidRef = -60002;

}  // namespace qvn
