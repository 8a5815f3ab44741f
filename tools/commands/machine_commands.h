// SPDX-License-Identifier: MIT
// The commands of qvn-machine. Each takes its command line as main read it and answers its exit
// status, or the error that main reports. Their usage is in machine_command_line.cpp.
#pragma once

#include "support/result.h"
#include "tools/commands/machine_command_line.h"

namespace qvn::tools {

Result<int> InitCommand(const CommandArguments& read);
Result<int> ShowCommand(const CommandArguments& read);
Result<int> RebootCommand(const CommandArguments& read);
Result<int> RunCommand(const CommandArguments& read);
Result<int> HistoryCommand(const CommandArguments& read);

}  // namespace qvn::tools
