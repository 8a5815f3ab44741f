// SPDX-License-Identifier: MIT
// The one line a program says on standard error about what went wrong: "PROGRAM: text", the text
// escaped and bounded as every message line is (message_line.h).
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace qvn {

inline constexpr std::string_view kUpdaterProgram = "qvn-updater";
inline constexpr std::string_view kMachineProgram = "qvn-machine";

std::string ReportLine(std::string_view program, std::string_view text);
// The error's line.
std::string ReportLine(std::string_view program, const Error& error);

}  // namespace qvn
