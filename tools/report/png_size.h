// SPDX-License-Identifier: MIT
// The pixel size a PNG file states in its header.
#pragma once

#include <filesystem>
#include <optional>
#include <utility>

namespace qvn::tools {

// Width and height, or nullopt when the file is not a readable PNG.
std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file);

}  // namespace qvn::tools
