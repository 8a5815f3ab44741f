// SPDX-License-Identifier: MIT
// QVN_SCREENSHOTS=DIR in the terminal: the screen's text of every alert and of the window each time
// it is drawn, numbered as the Qt toolkit numbers its pictures ("001-window.txt", "002-alert.txt",
// ...), going on after the highest number already in the folder. Each file is written whole under
// a new temporary name and renamed (posix/new_file.h), so a reader never sees half a capture and
// a link already at its name is replaced, not written through.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ui/capture_numbers.h"

namespace qvn::terminal {

class TextCaptures {
 public:
  explicit TextCaptures(const std::optional<std::filesystem::path>& dir) {
    if (dir) numbers_.emplace(*dir);
  }

  // Saves text as the next numbered file with the given kind; answers its path, or nothing when
  // captures are off or the file could not be written.
  std::optional<std::filesystem::path> Save(const std::string& text, const std::string& kind);

 private:
  std::optional<CaptureNumbers> numbers_;
};

}  // namespace qvn::terminal
