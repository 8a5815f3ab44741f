// SPDX-License-Identifier: MIT
// A fresh folder per test, removed afterwards, with a helper to write files into it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace qvn::tools {

class TempDir {
 public:
  const std::filesystem::path& path() const { return folder_.path(); }

  std::string Write(const std::string& name, const std::string& contents) const {
    const auto file = path() / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
    return file.string();
  }

 private:
  qvn::testing::TempFolder folder_{"qvn-tools"};
};

}  // namespace qvn::tools
