// SPDX-License-Identifier: MIT
// Reading a whole file of the machine or the bundle. Files are opened without blocking (a FIFO
// with no writer does not hold the program) and read only when they are regular files; a path
// that lies beneath the root's folder is resolved beneath it without following links (beneath.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "posix/beneath.h"
#include "support/result.h"

namespace qvn::posix {

// The file's bytes, nullopt when there is no file, or the line "FILE: why" when it is there but
// cannot be read (a folder, a FIFO, a file it may not open; a link inside the machine folder is
// named as such).
Result<std::optional<std::string>> ReadFileText(const Root& root,
                                                const std::filesystem::path& file);
// The same for the file's first maxBytes bytes, all of it when it is shorter; nothing is read
// beyond them.
Result<std::optional<std::string>> ReadFileStart(const Root& root,
                                                 const std::filesystem::path& file,
                                                 std::size_t maxBytes);

}  // namespace qvn::posix
