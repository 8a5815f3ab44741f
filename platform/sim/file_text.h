// Reading a whole file of the machine or the bundle.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace qvn::sim {

// The file's bytes, or nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileText(const std::filesystem::path& file);
// The file's first maxBytes bytes, all of it when it is shorter; nothing is read beyond them.
std::optional<std::string> ReadFileStart(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace qvn::sim
