// SPDX-License-Identifier: MIT
// A file that is written in place (appended to, truncated) rather than replaced must be the
// machine's own: a regular file with one name. A hard link in the machine folder to a file outside
// it would otherwise carry every write outside; a file that is replaced (atomic_file.h) replaces
// the link itself and needs no such check.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qvn::posix {

// The one line that refuses the open file fd, named file, for writing in place: not a regular
// file, or a file with more than one link. nullopt when it may be written.
std::optional<std::string> InPlaceRefusal(int fd, const std::filesystem::path& file);

}  // namespace qvn::posix
