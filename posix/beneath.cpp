// SPDX-License-Identifier: MIT
#include "posix/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qvn::posix {
namespace {

// Opens paths beneath a held folder while refusing links on the way. A relative path is first
// reduced to plain names, then resolved by a single openat2 call; once the kernel answers ENOSYS,
// openat2Missing is set and this and later opens walk the names one at a time instead. The helpers
// report failure as -1 with errno, which the public functions turn into an Error before another
// call can change it. Root decides by name alone whether a path is held, and OpenPath chooses the
// held or the plain open by that answer.
std::atomic<bool> openat2Missing{false};

// The components of relative with "." and empty ones taken out; nullopt (errno EXDEV) when one of
// them would lead out of the folder.
std::optional<std::vector<std::string>> Components(const std::filesystem::path& relative) {
  std::vector<std::string> components;
  if (relative.has_root_path()) {
    errno = EXDEV;
    return std::nullopt;
  }
  for (const auto& part : relative) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    // Refused even where it would stay inside: "etc/../usr" fails with EXDEV, while "etc//./ssl/"
    // gives etc and ssl.
    if (name == "..") {
      errno = EXDEV;
      return std::nullopt;
    }
    components.push_back(name);
  }
  return components;
}

std::string Joined(const std::vector<std::string>& components) {
  std::string joined;
  for (const auto& name : components) joined += (joined.empty() ? "" : "/") + name;
  return joined.empty() ? "." : joined;
}

// An O_PATH open with O_NOFOLLOW gives the link itself; such a descriptor is refused too.
int RefuseLinkDescriptor(int fd, int flags) {
  // Without O_PATH, open itself already fails with ELOOP on a link, so only these descriptors need
  // the check.
  if (fd < 0 || (flags & O_PATH) == 0) return fd;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISLNK(info.st_mode)) {
    ::close(fd);
    errno = ELOOP;
    return -1;
  }
  return fd;
}

int OpenWithOpenat2(int dirFd, const std::string& relative, int flags, mode_t mode) {
  open_how how{};
  // The flags field has 64 bits; going through unsigned int keeps a negative int from spreading
  // its sign into the upper half, which openat2 would reject.
  how.flags = static_cast<unsigned int>(flags | O_NOFOLLOW | O_CLOEXEC);
  // Unlike openat, which ignores a needless mode, openat2 fails with EINVAL when one is given and
  // nothing is to be created.
  if ((flags & O_CREAT) != 0) how.mode = mode;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  long fd;
  do fd = ::syscall(SYS_openat2, dirFd, relative.c_str(), &how, sizeof how);
  while (fd < 0 && errno == EINTR);
  return static_cast<int>(fd);
}

// A folder one step down from folderFd, never through a link.
int OpenStep(int folderFd, const std::string& name) {
  // O_PATH asks for no read permission on the folder, so one that may only be searched can still
  // be passed through.
  const int fd = ::openat(folderFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  int problem = 0;
  if (::fstat(fd, &info) != 0)
    problem = errno;
  else if (S_ISLNK(info.st_mode))
    problem = ELOOP;
  else if (!S_ISDIR(info.st_mode))
    problem = ENOTDIR;
  if (problem == 0) return fd;
  ::close(fd);
  errno = problem;
  return -1;
}

bool IsLinkIn(int folderFd, const std::string& name) {
  struct stat info {};
  return ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(info.st_mode);
}

int OpenByComponents(int dirFd, const std::vector<std::string>& components, int flags,
                     mode_t mode) {
  UniqueFd current;
  int folder = dirFd;
  // Opens every name but the last: for root/etc/hosts, root and etc. Written as i + 1 because
  // size() - 1 would wrap round for an empty list.
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    UniqueFd next(OpenStep(folder, components[i]));
    if (!next) return -1;
    current = std::move(next);
    folder = current.get();
  }
  const std::string last = components.empty() ? "." : components.back();
  int fd;
  do fd = ::openat(folder, last.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  // O_DIRECTORY | O_NOFOLLOW on a link fails as "not a folder"; it is a link.
  if (fd < 0 && errno == ENOTDIR && IsLinkIn(folder, last)) errno = ELOOP;
  return RefuseLinkDescriptor(fd, flags);
}

// The absolute form of path with "." and ".." taken out and no trailing separator.
std::filesystem::path Normal(const std::filesystem::path& path) {
  std::error_code failure;
  std::filesystem::path normal = std::filesystem::absolute(path, failure).lexically_normal();
  if (failure) normal = path.lexically_normal();
  // "/srv/box/" has an empty file name and becomes "/srv/box"; "/" has no relative part and stays.
  if (normal.has_relative_path() && normal.filename().empty()) normal = normal.parent_path();
  return normal;
}

std::string Reason(const std::filesystem::path& path, int errorNumber) {
  if (errorNumber == EXDEV) return path.string() + ": leads out of the machine folder";
  return path.string() + ": " + std::strerror(errorNumber);
}

// The resolver of OpenBeneath: the descriptor, or -1 with errno.
int OpenBeneathFd(int dirFd, const std::filesystem::path& relative, int flags, mode_t mode) {
  const auto components = Components(relative);
  if (!components) return -1;
  if (!openat2Missing.load()) {
    const int fd = OpenWithOpenat2(dirFd, Joined(*components), flags, mode);
    // With O_DIRECTORY on root/etc, where etc is a link, the parent root is opened and etc
    // examined in it, giving ELOOP. A plain file there keeps ENOTDIR.
    if (fd < 0 && errno == ENOTDIR && !components->empty()) {
      // As above: a link asked for as a folder.
      const std::vector<std::string> parent(components->begin(), components->end() - 1);
      const UniqueFd folder(OpenWithOpenat2(dirFd, Joined(parent), O_PATH, 0));
      errno = folder && IsLinkIn(folder.get(), components->back()) ? ELOOP : ENOTDIR;
    }
    // Only ENOSYS leads on to the walk; any other failure is final, so a path openat2 refused is
    // not tried a second way.
    if (fd >= 0 || errno != ENOSYS) return RefuseLinkDescriptor(fd, flags);
    openat2Missing.store(true);
  }
  return OpenByComponents(dirFd, *components, flags, mode);
}

}  // namespace

Result<UniqueFd> OpenBeneath(int dirFd, const std::filesystem::path& relative, int flags,
                             mode_t mode) {
  const int fd = OpenBeneathFd(dirFd, relative, flags, mode);
  if (fd < 0) return FromErrno(relative.string());
  return UniqueFd(fd);
}

Result<UniqueFd> OpenBeneath(const std::filesystem::path& dir,
                             const std::filesystem::path& relative, int flags, mode_t mode) {
  const UniqueFd folder(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  const int fd = folder ? OpenBeneathFd(folder.get(), relative, flags, mode) : -1;
  if (fd >= 0) return UniqueFd(fd);
  // Kept first, since BeneathProblem makes system calls of its own that overwrite errno.
  const int problem = errno;
  Error error = Fail(BeneathProblem(dir, relative, problem));
  error.code = problem;
  return error;
}

Result<UniqueFd> OpenBeneathByComponents(int dirFd, const std::filesystem::path& relative,
                                         int flags, mode_t mode) {
  const auto components = Components(relative);
  const int fd = components ? OpenByComponents(dirFd, *components, flags, mode) : -1;
  if (fd < 0) return FromErrno(relative.string());
  return UniqueFd(fd);
}

Status MakeFoldersBeneath(int dirFd, const std::filesystem::path& relative) {
  const auto components = Components(relative);
  if (!components) return FromErrno(relative.string());
  UniqueFd current;
  int folder = dirFd;
  for (const auto& name : *components) {
    // EEXIST says only that the name is taken, perhaps by a link or a file; OpenStep below settles
    // that. Folders made before a failure stay.
    if (::mkdirat(folder, name.c_str(), 0777) != 0 && errno != EEXIST)
      return FromErrno(relative.string());
    UniqueFd next(OpenStep(folder, name));
    if (!next) return FromErrno(relative.string());
    current = std::move(next);
    folder = current.get();
  }
  return {};
}

// Compares whole components, so /srv/box2 does not lie in /srv/box. Neither path is made absolute:
// a relative one never matches an absolute folder, and an empty folder matches every path.
bool LiesWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path inner = path.lexically_normal();
  auto at = inner.begin();
  for (const auto& part : folder.lexically_normal()) {
    if (part.empty()) continue;  // a trailing separator
    if (at == inner.end() || *at != part) return false;
    ++at;
  }
  return true;
}

std::string LinkRefusal(const std::filesystem::path& link) {
  return link.string() + ": a link inside the machine folder; it is not followed";
}

std::string BeneathProblem(const std::filesystem::path& dir, const std::filesystem::path& relative,
                           int errorNumber) {
  const auto components = Components(relative);
  // Only ELOOP is worth walking the path again to find which name is the link.
  if (errorNumber != ELOOP || !components) return Reason(dir / relative, errorNumber);
  UniqueFd current(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::filesystem::path walked = dir;
  for (const auto& name : *components) {
    struct stat info {};
    // The tree may have changed since the failure; if the walk cannot go on, the general reason is
    // given.
    if (!current || ::fstatat(current.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) break;
    walked /= name;
    if (S_ISLNK(info.st_mode)) return LinkRefusal(walked);
    current = UniqueFd(OpenStep(current.get(), name));
  }
  return Reason(dir / relative, errorNumber);
}

// Made absolute once, so a later change of working directory does not move the held folder.
Root::Root(const std::filesystem::path& folder) : folder_(Normal(folder)) {}

std::optional<std::filesystem::path> Root::Beneath(const std::filesystem::path& path) const {
  if (folder_.empty()) return std::nullopt;
  // With the folder /srv/box, /srv/box/etc/../usr gives "usr" and is held; /srv/other gives
  // "../other" and is not.
  const std::filesystem::path relative = Normal(path).lexically_relative(folder_);
  if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
  return relative;
}

Result<UniqueFd> OpenPath(const Root& root, const std::filesystem::path& path, int flags,
                          mode_t mode) {
  if (const auto held = root.Beneath(path)) return OpenBeneath(root.folder(), *held, flags, mode);
  int fd;
  // No O_NOFOLLOW here: outside the held folder links are followed as usual.
  do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  if (fd >= 0) return UniqueFd(fd);
  const int problem = errno;
  Error error = Fail(Reason(path, problem));
  error.code = problem;
  return error;
}

Result<FilePlace> OpenPlace(const Root& root, const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return Fail(path.string() + ": not a file name");
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  // O_RDONLY rather than O_PATH, because the atomic writes call fsync on this descriptor and fsync
  // fails on an O_PATH one.
  auto fd = OpenPath(root, folder, O_RDONLY | O_DIRECTORY);
  if (!fd) return std::move(fd).error();
  return FilePlace{std::move(*fd), name};
}

}  // namespace qvn::posix
