// SPDX-License-Identifier: MIT
// The exit statuses every program of the simulated machine shares: the updater and the machine's
// tools alike.
#pragma once

namespace qvn {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;           // a wrong argument, a missing file, a failed step
inline constexpr int kExitUnusableMachine = 2;  // the machine (machine.json) cannot be used
inline constexpr int kExitUsage = 2;            // qvn-machine was given an unknown command
inline constexpr int kExitUnusableAutomation = 3;  // an automation answer cannot be used

}  // namespace qvn
