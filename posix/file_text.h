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

namespace qvn::machine {

// The file's bytes, or nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileText(const Root& root, const std::filesystem::path& file);
// The file's first maxBytes bytes, all of it when it is shorter; nothing is read beyond them.
std::optional<std::string> ReadFileStart(const Root& root, const std::filesystem::path& file,
                                         std::size_t maxBytes);
// The file's bytes, nullopt when there is no file, or the line "FILE: why" when it cannot be read
// (a link inside the machine folder is named as such).
Result<std::optional<std::string>> ReadFileIfPresent(const Root& root,
                                                     const std::filesystem::path& file);

}  // namespace qvn::machine
