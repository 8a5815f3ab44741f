// The machine's own tools, which the updater runs with administrator rights. Each finds its machine
// through QVN_MACHINE, answers its exit status and throws ToolError with a message on failure.
#pragma once

#include <string>
#include <vector>

namespace qvn::tools {

// bootmark -mount PATH -firmware FILE -payload FILE -options TEXT [--verbose]: stages the next
// boot in DIR/boot-target.json. bootmark -clear: removes it, so the next boot starts nothing
// staged.
int RunBootmark(const std::vector<std::string>& args);

// shutdown -r now | -h now: asks the machine to restart or shut down (DIR/power.json).
int RunShutdown(const std::vector<std::string>& args);

}  // namespace qvn::tools
