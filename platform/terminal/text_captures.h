// QVN_SCREENSHOTS=DIR in the terminal: the screen's text of every alert and of the window each time
// it is drawn, numbered as the Qt toolkit numbers its pictures ("001-window.txt", "002-alert.txt",
// ...), going on after the highest number already in the folder. Each file is written whole under
// a temporary name and renamed, so a reader never sees half a capture.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qvn::terminal {

class TextCaptures {
 public:
  explicit TextCaptures(std::optional<std::filesystem::path> dir) : dir_(std::move(dir)) {}

  // Saves text as the next numbered file with the given kind; answers its path, or nothing when
  // captures are off or the file could not be written.
  std::optional<std::filesystem::path> Save(const std::string& text, const std::string& kind);

 private:
  int NextNumber();

  std::optional<std::filesystem::path> dir_;
  int last_ = -1;  // the number of the last file; -1 until the folder has been looked at
};

}  // namespace qvn::terminal
