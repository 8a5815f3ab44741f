// SPDX-License-Identifier: MIT
// Replacing a file so that a reader, or a crash, never sees it half written. A path that lies
// beneath the root's folder is resolved beneath it without following links (beneath.h); the file's
// own name is replaced or removed, never what a link of that name points to.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "posix/beneath.h"
#include "support/result.h"

namespace qvn::posix {

// How an atomic write reaches the disk. kAtOnce: the temporary is flushed before its rename and
// the folder after it, so the new file outlives a crash once the write returns. kLater: neither is
// flushed; readers still never see the file half written, but a crash may lose the write, or
// leave the file empty, until a later kWholeFileSystem write. kWholeFileSystem: the temporary is
// flushed with the whole file system that holds it (syncfs), which makes every kLater write on that
// file system durable too, then it is renamed and the folder flushed: many files that must reach
// the disk before the last one cost two flushes in all.
enum class Flush { kAtOnce, kLater, kWholeFileSystem };

// Writes bytes to a temporary file created anew in the same folder (.NAME.XXXXXX, O_EXCL |
// O_NOFOLLOW), flushes it to disk, renames it over path and flushes the folder (as flush asks). A
// file that is replaced keeps its permission bits; a new file gets newFileMode less the umask. On
// failure the old file is untouched.
Status WriteFileAtomically(const Root& root, const std::filesystem::path& path,
                           std::string_view bytes, unsigned newFileMode = 0644,
                           Flush flush = Flush::kAtOnce);

// Copies the file at from over to in the same way, its permission bits mode less the umask
// whether or not to existed.
Status CopyFileAtomically(const Root& root, const std::filesystem::path& from,
                          const std::filesystem::path& to, unsigned mode = 0755,
                          Flush flush = Flush::kAtOnce);

// Renames from to to (replacing to) and syncs the folder, so the new name outlives a crash.
Status RenameFileDurably(const Root& root, const std::filesystem::path& from,
                         const std::filesystem::path& to);

// Removes path (a missing file is fine; a link is removed itself) and syncs its folder, so the
// removal outlives a crash.
Status RemoveFileDurably(const Root& root, const std::filesystem::path& path);

// True when name is a temporary file that WriteFileAtomically makes for fileName.
bool IsTemporaryFileOf(std::string_view name, std::string_view fileName);

// Removes the temporary files that interrupted writes of these files left beside them, and
// nothing else. A file that cannot be removed is left; it is tried again next time.
void RemoveAbandonedTemporaries(const Root& root, const std::vector<std::filesystem::path>& files);

}  // namespace qvn::posix
