// The commands of qvn-machine. Each takes the arguments after its name and answers its exit status,
// or the error that main reports (kUsage for a command line it cannot take, with the command's
// usage). Their usage is in machine_command_line.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/result.h"

namespace qvn::tools {

Result<int> InitCommand(const std::vector<std::string>& args);
Result<int> ShowCommand(const std::vector<std::string>& args);
Result<int> RebootCommand(const std::vector<std::string>& args);
Result<int> RunCommand(const std::vector<std::string>& args);
Result<int> HistoryCommand(const std::vector<std::string>& args);

}  // namespace qvn::tools
