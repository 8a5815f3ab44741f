// SPDX-License-Identifier: MIT
// The review captures of every toolkit (QVN_SCREENSHOTS) share one count in their folder: the Qt
// toolkit's "NNN-kind.png" and the terminal's "NNN-kind.txt" go on after the highest number already
// there, so two toolkits or two runs never reuse a number.
#pragma once

#include <filesystem>
#include <string>

namespace qvn {

class CaptureNumbers {
 public:
  explicit CaptureNumbers(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // The path of the next capture of kind with extension (".png", ".txt"); creates the folder.
  std::filesystem::path Next(const std::string& kind, const std::string& extension);

 private:
  std::filesystem::path dir_;
  int last_ = -1;  // the number of the last file; -1 until the folder has been looked at
};

}  // namespace qvn
