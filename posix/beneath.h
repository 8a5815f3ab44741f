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

namespace qvn::posix {

// Opens relative beneath the folder dirFd. No component may be a link (ELOOP), ".." or an
// absolute path (EXDEV); the empty path or "." is the folder itself. flags and mode are open(2)'s;
// O_NOFOLLOW and O_CLOEXEC are always added. Uses openat2 with RESOLVE_BENEATH |
// RESOLVE_NO_SYMLINKS, or OpenBeneathByComponents where the kernel lacks it. Fails with
// "RELATIVE: why" and the errno value.
Result<UniqueFd> OpenBeneath(int dirFd, const std::filesystem::path& relative, int flags,
                             mode_t mode = 0);
// The same beneath dir, which is opened as named; fails with BeneathProblem's line.
Result<UniqueFd> OpenBeneath(const std::filesystem::path& dir,
                             const std::filesystem::path& relative, int flags, mode_t mode = 0);
// The resolver for kernels without openat2: one component at a time, each opened with O_NOFOLLOW
// and checked to be a folder before the next is looked up in it.
Result<UniqueFd> OpenBeneathByComponents(int dirFd, const std::filesystem::path& relative,
                                         int flags, mode_t mode = 0);

// Creates the folders of relative beneath dirFd that are missing (0777 less the umask), none
// through a link. Fails with "RELATIVE: why" and the errno value when one cannot be made or
// opened.
Status MakeFoldersBeneath(int dirFd, const std::filesystem::path& relative);

// The one line for a failure errorNumber of opening relative beneath dir: a link on the way is
// named ("DIR/root/etc: a link inside the machine folder; it is not followed"), otherwise the
// path and the reason.
std::string BeneathProblem(const std::filesystem::path& dir, const std::filesystem::path& relative,
                           int errorNumber);
// True when path is folder or lies in it, compared by name ("." and ".." taken out first).
bool LiesWithin(const std::filesystem::path& path, const std::filesystem::path& folder);

// The line that names a link inside the machine folder.
std::string LinkRefusal(const std::filesystem::path& link);

// The folder that paths are held beneath (the machine folder), handed to every open that must not
// leave it: a path that lies beneath the folder is opened beneath it, no link followed; a path
// outside it (and the folder itself) is opened as named. The folder is kept by name, absolute,
// and opened anew for each path. kAsNamed holds no folder and opens every path as named.
class Root {
 public:
  Root() = default;
  explicit Root(const std::filesystem::path& folder);

  // The held folder, absolute; empty for kAsNamed.
  const std::filesystem::path& folder() const { return folder_; }
  // Where path lies beneath the folder (compared by name, "." and ".." taken out first): the path
  // relative to it, never empty; nullopt when it lies outside it.
  std::optional<std::filesystem::path> Beneath(const std::filesystem::path& path) const;

 private:
  std::filesystem::path folder_;
};

// The root of paths that no folder holds, such as a person's own folders, the bundle outside any
// machine and /proc.
inline const Root kAsNamed{};

// Opens path with flags (O_CLOEXEC added): beneath root's folder when it lies in it, as named
// otherwise. On failure the line "PATH: why" (a link named as such), with open's errno value.
Result<UniqueFd> OpenPath(const Root& root, const std::filesystem::path& path, int flags,
                          mode_t mode = 0);

// A file's folder, opened, and the file's name in it: what atomic writes, renames and removals
// work on. The folder is opened as OpenPath opens it.
struct FilePlace {
  UniqueFd folder;
  std::string name;
};
// "FOLDER: why" when the folder cannot be opened, with open's errno value.
Result<FilePlace> OpenPlace(const Root& root, const std::filesystem::path& path);

}  // namespace qvn::posix
