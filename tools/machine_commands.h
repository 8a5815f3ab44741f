// The commands of qvn-machine. Each takes the arguments after its name, answers its exit status
// and throws ToolError with a message on failure (UsageError for a command line it cannot take).
// Their usage is in machine_command_line.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qvn::tools {

int InitCommand(const std::vector<std::string>& args);
int ShowCommand(const std::vector<std::string>& args);
int RebootCommand(const std::vector<std::string>& args);
int RunCommand(const std::vector<std::string>& args);
int HistoryCommand(const std::vector<std::string>& args);

// The real path of this program (the multi-call executable).
std::filesystem::path OwnExecutable();

}  // namespace qvn::tools
