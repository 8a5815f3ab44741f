// SPDX-License-Identifier: MIT
// The desktop's name for the application: its desktop entry is APPLICATION_ID.desktop, and a
// window that names it (Wayland's application id) is matched to that entry and its icon.
#pragma once

namespace qvn {

inline constexpr const char* kApplicationId = "example.vorlix.qvn_updater";

}  // namespace qvn
