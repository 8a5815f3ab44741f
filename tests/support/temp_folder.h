// SPDX-License-Identifier: MIT
// New empty folders in the system's temporary folder, for the tests and the benchmarks.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace qvn::testing {

// A new folder PREFIX-XXXXXX (six random letters and digits), or nullopt when none can be made.
inline std::optional<std::filesystem::path> NewTempFolder(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return std::filesystem::path(pattern);
}

// A new folder, removed with all it holds when this goes; a folder that cannot be made throws.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix) : path_(NewTempFolder(prefix).value()) {}
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace qvn::testing
