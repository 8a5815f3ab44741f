// The running program's own executable.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qvn::machine {

// The real path of the running executable (through /proc/self/exe), or nullopt with a message.
std::optional<std::filesystem::path> OwnExecutable(std::string& error);

}  // namespace qvn::machine
