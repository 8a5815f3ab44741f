// SPDX-License-Identifier: MIT
#include "platform/terminal/text_captures.h"

#include <cstdio>

#include "posix/new_file.h"
#include "support/message_line.h"

namespace qvn::terminal {
std::optional<std::filesystem::path> TextCaptures::Save(const std::string& text,
                                                        const std::string& kind) {
  // numbers_ is set only when the constructor was given a folder; without one nothing is written
  // or reported.
  if (!numbers_) return std::nullopt;
  const std::filesystem::path path = numbers_->Next(kind, ".txt");
  // A failed write costs only the capture: standard error gets the message, and the caller gets
  // nothing back.
  if (const auto written = posix::WriteNewFile(path, text); !written) {
    std::fprintf(stderr, "qvn-updater: cannot write the screen capture %s\n",
                 MessageLine(written.error().message).c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace qvn::terminal
