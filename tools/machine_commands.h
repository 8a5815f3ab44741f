// The commands of qvn-machine. Each takes the arguments after its name, answers its exit status
// and throws ToolError with a message on failure.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qvn::tools {

int InitCommand(
    const std::vector<std::string>& args);  // init DIR [--model M] [--qvn-version V] [--os V]
int ShowCommand(const std::vector<std::string>& args);     // show DIR
int RebootCommand(const std::vector<std::string>& args);   // reboot DIR
int RunCommand(const std::vector<std::string>& args);      // run DIR [--bundle PATH] [ARGS...]
int HistoryCommand(const std::vector<std::string>& args);  // history DIR [--json]

// The real path of this program (the multi-call executable).
std::filesystem::path OwnExecutable();

}  // namespace qvn::tools
