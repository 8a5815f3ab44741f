// SPDX-License-Identifier: MIT
#include "posix/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>

#include "posix/beneath.h"
#include "posix/file_text.h"
#include "posix/new_file.h"
#include "posix/unique_fd.h"
#include "posix/write_all.h"

namespace qvn::posix {
namespace {

// CreateTemporaryAt's names: a dot, the file's name, a dot and six letters or digits.
constexpr std::size_t kTemporarySuffixLength = 6;

Error Problem(const std::filesystem::path& path, const char* what) {
  return FromErrno(path.string() + ": " + what);
}

// Makes a rename or removal itself durable; a folder that cannot be synced changes nothing for
// readers.
void SyncFolder(const FilePlace& place) { ::fsync(place.folder.get()); }

// The permission bits of the regular file at place, if there is one.
std::optional<mode_t> ModeOf(const FilePlace& place) {
  struct stat status {};
  if (::fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(status.st_mode))
    return status.st_mode & 07777;
  return std::nullopt;
}

// Makes the temporary file durable before its rename as flush asks; false with errno on failure.
bool FlushTemporary(int fd, Flush flush) {
  switch (flush) {
    case Flush::kAtOnce:
      return ::fsync(fd) == 0;
    case Flush::kLater:
      return true;
    case Flush::kWholeFileSystem:
      return ::syncfs(fd) == 0;
  }
  return true;
}

// Writes bytes under a new temporary name in the file's folder and renames it over the file: a
// link at that name is replaced, never written through. The new file gets newMode less the umask,
// or keptMode exactly.
Status Replace(const Root& root, const std::filesystem::path& path, std::string_view bytes,
               mode_t newMode, bool keepMode, Flush flush) {
  const auto place = OpenPlace(root, path);
  if (!place) return place.error();
  const std::optional<mode_t> kept = keepMode ? ModeOf(*place) : std::nullopt;
  auto created = CreateTemporaryAt(place->folder.get(), place->name, newMode);
  if (!created) return Prefixed(path.string(), std::move(created).error());
  UniqueFd& file = created->fd;
  const std::string& temporary = created->name;
  std::optional<Error> error;
  if (const Status written = WriteAll(file.get(), bytes); !written)
    error = Prefixed(path.string(), written.error());
  else if (kept && ::fchmod(file.get(), *kept) != 0)
    error = Problem(path, "cannot set permissions");
  else if (!FlushTemporary(file.get(), flush))
    error = Problem(path, "cannot flush");
  if (file.Close() != 0 && !error) error = Problem(path, "cannot close");
  if (!error && ::renameat(place->folder.get(), temporary.c_str(), place->folder.get(),
                           place->name.c_str()) != 0)
    error = Problem(path, "cannot replace");
  if (error) {
    ::unlinkat(place->folder.get(), temporary.c_str(), 0);
    return *error;
  }
  if (flush != Flush::kLater) SyncFolder(*place);
  return {};
}

bool IsTemporaryCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Removes the regular files of the folder for which abandoned is true; links and folders stay.
void RemoveFilesOf(const Root& root, const std::filesystem::path& folder,
                   const std::function<bool(const std::string&)>& abandoned) {
  const auto opened = OpenPath(root, folder, O_RDONLY | O_DIRECTORY);
  if (!opened) return;
  const UniqueFd& fd = *opened;
  const int copy = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0);
  DIR* listing = copy < 0 ? nullptr : ::fdopendir(copy);
  if (listing == nullptr) {
    if (copy >= 0) ::close(copy);
    return;
  }
  bool removed = false;
  while (const dirent* entry = ::readdir(listing)) {
    struct stat status {};
    if (abandoned(entry->d_name) &&
        ::fstatat(fd.get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && ::unlinkat(fd.get(), entry->d_name, 0) == 0)
      removed = true;
  }
  ::closedir(listing);
  if (removed) ::fsync(fd.get());
}

}  // namespace

Status WriteFileAtomically(const Root& root, const std::filesystem::path& path,
                           std::string_view bytes, unsigned newFileMode, Flush flush) {
  return Replace(root, path, bytes, static_cast<mode_t>(newFileMode), true, flush);
}

Status CopyFileAtomically(const Root& root, const std::filesystem::path& from,
                          const std::filesystem::path& to, unsigned mode, Flush flush) {
  const auto bytes = ReadFileText(root, from);
  if (!bytes || !*bytes) return Fail(from.string() + ": cannot read");
  return Replace(root, to, **bytes, static_cast<mode_t>(mode), false, flush);
}

Status RenameFileDurably(const Root& root, const std::filesystem::path& from,
                         const std::filesystem::path& to) {
  const auto source = OpenPlace(root, from);
  if (!source) return source.error();
  const auto target = OpenPlace(root, to);
  if (!target) return target.error();
  if (::renameat(source->folder.get(), source->name.c_str(), target->folder.get(),
                 target->name.c_str()) != 0)
    return Problem(from, "cannot be renamed");
  SyncFolder(*target);
  if (from.parent_path() != to.parent_path()) SyncFolder(*source);
  return {};
}

Status RemoveFileDurably(const Root& root, const std::filesystem::path& path) {
  const auto place = OpenPlace(root, path);
  if (!place) {
    if (place.error().code == ENOENT) return {};  // no folder, no file
    return place.error();
  }
  if (::unlinkat(place->folder.get(), place->name.c_str(), 0) != 0) {
    if (errno == ENOENT) return {};
    return Problem(path, "cannot be removed");
  }
  SyncFolder(*place);
  return {};
}

bool IsTemporaryFileOf(std::string_view name, std::string_view fileName) {
  const std::size_t prefix = 1 + fileName.size() + 1;  // ".NAME."
  if (name.size() != prefix + kTemporarySuffixLength || !name.starts_with('.') ||
      name.substr(1, fileName.size()) != fileName || name[prefix - 1] != '.')
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix), name.end(),
                     IsTemporaryCharacter);
}

void RemoveAbandonedTemporaries(const Root& root, const std::vector<std::filesystem::path>& files) {
  std::map<std::filesystem::path, std::vector<std::string>> namesByFolder;
  for (const auto& file : files)
    namesByFolder[file.parent_path()].push_back(file.filename().string());
  for (const auto& entryOfFolder : namesByFolder) {
    const std::vector<std::string>& names = entryOfFolder.second;
    RemoveFilesOf(root, entryOfFolder.first, [&names](const std::string& name) {
      return std::any_of(names.begin(), names.end(), [&name](const std::string& file) {
        return IsTemporaryFileOf(name, file);
      });
    });
  }
}

}  // namespace qvn::posix
