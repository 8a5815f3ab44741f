// SPDX-License-Identifier: MIT
// The QVN driver's registry service and the property that holds the main controller's firmware
// version: the updater reads it, the machine's setup and flasher write it.
#pragma once

namespace qvn {

inline constexpr const char* kQvnService = "VorlixQVN";
inline constexpr const char* kQvnVersionProperty = "qvn-version";

}  // namespace qvn
