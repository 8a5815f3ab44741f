// Reading a whole file of the machine or the bundle.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qvn::sim {

// The file's bytes, or nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileText(const std::filesystem::path& file);

}  // namespace qvn::sim
