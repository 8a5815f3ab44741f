// SPDX-License-Identifier: MIT
// The machine's own tools, which the updater runs with administrator rights. Each finds its machine
// through QVN_MACHINE and answers its exit status, or the error that main reports.
#pragma once

#include <string>
#include <vector>

#include "support/result.h"

namespace qvn::tools {

// bootmark -mount PATH -firmware FILE -payload FILE -options TEXT [--verbose]: stages the next
// boot in DIR/boot-target.json. bootmark -clear: removes it, so the next boot starts nothing
// staged.
Result<int> RunBootmark(const std::vector<std::string>& args);

// shutdown -r now | -h now: asks the machine to restart or shut down (DIR/power.json).
Result<int> RunShutdown(const std::vector<std::string>& args);

}  // namespace qvn::tools
