// SPDX-License-Identifier: MIT
// The main function of the machine's own tools, the programs bootmark and shutdown that every
// machine holds a copy of: each is a small program of its own that links only the machine
// library and its tool's code.
#pragma once

#include <string>
#include <vector>

#include "support/result.h"

namespace qvn::tools {

using MachineTool = Result<int> (*)(const std::vector<std::string>&);

// The exit status of an error of this kind, the same for qvn-machine and the machine's tools.
int ExitStatusOf(ErrorKind kind);

// Runs tool on the arguments after argv[0] and answers its exit status; an error is one line on
// standard error after "name: ", with the status of its kind (the machine's table).
int RunMachineTool(const char* name, MachineTool tool, int argc, char** argv);

}  // namespace qvn::tools
