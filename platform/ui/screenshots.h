// SPDX-License-Identifier: MIT
// QVN_SCREENSHOTS=DIR: a PNG of every alert and of the window each time it is shown, numbered in
// the order they were taken ("001-alert.png", "002-window.png", ...). Numbering goes on after the
// highest number already in the folder (the terminal's ".txt" captures count too), so the runs of
// one journey do not overwrite each other.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ui/capture_numbers.h"

class QWidget;

namespace qvn::qt {

class Screenshots {
 public:
  explicit Screenshots(const std::optional<std::filesystem::path>& dir) {
    if (dir) numbers_.emplace(*dir);
  }

  bool Enabled() const { return numbers_.has_value(); }
  // Saves what widget shows as the next numbered file with the given kind; answers its path, or
  // nothing when screenshots are off or the file could not be written.
  std::optional<std::filesystem::path> Take(QWidget& widget, const std::string& kind);

 private:
  std::optional<CaptureNumbers> numbers_;
};

}  // namespace qvn::qt
