// SPDX-License-Identifier: MIT
// Whole files read and written by the tests, with the folders they need made on the way.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qvn::testing {

// The file's bytes; the empty text when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text,
                      bool executable = false) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  if (executable)
    std::filesystem::permissions(file, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
}

}  // namespace qvn::testing
