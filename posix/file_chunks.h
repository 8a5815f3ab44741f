// SPDX-License-Identifier: MIT
// Reading a file from start to end through one small buffer, for files too large to hold.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

#include "posix/beneath.h"
#include "support/result.h"

namespace qvn::posix {

inline constexpr std::size_t kFileChunkBytes = 64 * 1024;

// Hands the regular file's bytes to take in order, at most kFileChunkBytes at a time. Fails with
// "FILE: why" when the file cannot be opened, is not a regular file (a folder, a FIFO, a device)
// or a read fails; take may then have seen part of it. The file is opened without blocking, so a
// FIFO with no writer does not hold the program, and beneath root's folder when it lies in it
// (beneath.h).
Status ReadFileInChunks(const Root& root, const std::filesystem::path& file,
                        const std::function<void(std::string_view)>& take);
// The same for a file opened already (fd is left open); the line then names no file.
Status ReadOpenFileInChunks(int fd, const std::function<void(std::string_view)>& take);

}  // namespace qvn::posix
