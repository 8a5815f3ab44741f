// SPDX-License-Identifier: MIT
// The fixed system paths that the updater names and the machine provides under its root: the
// boot-configuration and shutdown tools the updater runs, and the folder of the launch agents.
#pragma once

namespace qvn {

inline constexpr const char* kBootmarkToolPath = "/usr/sbin/bootmark";
inline constexpr const char* kShutdownToolPath = "/sbin/shutdown";
inline constexpr const char* kLaunchAgentsPath = "/etc/launch-agents";

}  // namespace qvn
