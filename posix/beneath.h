// SPDX-License-Identifier: MIT
// Paths beneath a held folder (the machine folder), resolved without following links: nothing is
// opened, written, renamed or removed through a link that lies inside the folder, so nothing
// outside it is ever touched through one. The folder's own path, as the person names it, may hold
// links (a /tmp that is one, say); only what lies beneath it is held.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "posix/unique_fd.h"
#include "support/result.h"

namespace qvn::machine {

// Opens relative beneath the folder dirFd. No component may be a link (ELOOP), ".." or an
// absolute path (EXDEV); the empty path or "." is the folder itself. flags and mode are open(2)'s;
// O_NOFOLLOW and O_CLOEXEC are always added. Uses openat2 with RESOLVE_BENEATH |
// RESOLVE_NO_SYMLINKS, or OpenBeneathByComponents where the kernel lacks it. Answers the
// descriptor, or -1 with errno.
int OpenBeneath(int dirFd, const std::filesystem::path& relative, int flags, mode_t mode = 0);
// The same beneath dir, which is opened as named.
int OpenBeneath(const std::filesystem::path& dir, const std::filesystem::path& relative, int flags,
                mode_t mode = 0);
// The resolver for kernels without openat2: one component at a time, each opened with O_NOFOLLOW
// and checked to be a folder before the next is looked up in it.
int OpenBeneathByComponents(int dirFd, const std::filesystem::path& relative, int flags,
                            mode_t mode = 0);

// Creates the folders of relative beneath dirFd that are missing (0777 less the umask), none
// through a link. False with errno when one cannot be made or opened.
bool MakeFoldersBeneath(int dirFd, const std::filesystem::path& relative);

// The one line for a failure errorNumber of opening relative beneath dir: a link on the way is
// named ("DIR/root/etc: a link inside the machine folder; it is not followed"), otherwise the
// path and the reason.
std::string BeneathProblem(const std::filesystem::path& dir, const std::filesystem::path& relative,
                           int errorNumber);
// True when path is folder or lies in it, compared by name ("." and ".." taken out first).
bool LiesWithin(const std::filesystem::path& path, const std::filesystem::path& folder);

// The line that names a link inside the machine folder.
std::string LinkRefusal(const std::filesystem::path& link);

// Holds dir: from now on every path beneath it that the functions below are given is resolved
// beneath it. The machine's host and tools hold their machine folder as soon as they know it.
void HoldFolder(const std::filesystem::path& dir);

struct HeldPath {
  std::filesystem::path folder;    // the held folder, absolute
  std::filesystem::path relative;  // the path beneath it, not empty
};
// Where path lies beneath a held folder (compared by name, ".." and "." taken out first), or
// nullopt when it lies in none.
std::optional<HeldPath> HeldPathOf(const std::filesystem::path& path);

// Opens path with flags (O_CLOEXEC added): beneath its held folder when it lies in one, as named
// otherwise. On failure the line "PATH: why" (a link named as such), with open's errno value.
Result<UniqueFd> OpenPath(const std::filesystem::path& path, int flags, mode_t mode = 0);

// A file's folder, opened, and the file's name in it: what atomic writes, renames and removals
// work on. The folder of a held path is opened beneath its held folder.
struct FilePlace {
  UniqueFd folder;
  std::string name;
};
// "FOLDER: why" when the folder cannot be opened, with open's errno value.
Result<FilePlace> OpenPlace(const std::filesystem::path& path);

}  // namespace qvn::machine
