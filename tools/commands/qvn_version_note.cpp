// SPDX-License-Identifier: MIT
#include "tools/commands/qvn_version_note.h"

#include <string_view>

namespace qvn::tools {
namespace {

// The highest release the grammar takes, its digits read as packed nibbles (decimal 9999).
constexpr unsigned kMaxRelease = 9999;

bool IsDigit(std::string_view text, std::size_t at) {
  return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

// The updater's version grammar, as it reads the controller's current version.
bool ReadsAsVersion(std::string_view text) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos || !IsDigit(text, at++)) return false;
  if (at < text.size() && text[at] == '.')
    ++at;
  else if (!IsDigit(text, at++) || at++ >= text.size())  // two digits and a separator
    return false;
  if (!IsDigit(text, at++)) return false;
  if (IsDigit(text, at)) ++at;
  if (at++ >= text.size() || !IsDigit(text, at)) return false;  // the stage, a release digit
  unsigned release = 0;
  for (; IsDigit(text, at); ++at)
    release = (release * 16 + static_cast<unsigned>(text[at] - '0')) & 0xFFFFu;
  return release <= kMaxRelease;
}

}  // namespace

std::optional<std::string> QvnVersionNote(const std::string& version) {
  if (ReadsAsVersion(version)) return std::nullopt;
  // The update decision compares the text itself with the board's table; "0" and "0.000" stand
  // for a controller without a real version.
  if (version == "0" || version == "0.000")
    return version +
           ": not a QVN version; the updater takes it for a QVN without a real version: it "
           "advises a reset, then offers the update";
  return version +
         ": not a QVN version (such as 1.23f17); the updater shows it as the current version, "
         "logs that it cannot parse it and, unless the board's table of versions names this "
         "text, will not update over it";
}

}  // namespace qvn::tools
