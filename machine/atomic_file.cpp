/*
 * Replaces, copies, renames and removes files so that a reader finds either the old content or the
 * new, whole, and the change is flushed to disk. Writing and copying both go through Replace,
 * which fills a temporary file beside the target and renames it into place. Replacing, renaming
 * and removing first open the file's folder and then work relative to that descriptor. Failures
 * return false with a text in error. A process that dies before the rename leaves its temporary
 * behind, which RemoveAbandonedTemporaries later finds by the form of its name.
 */
#include "machine/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "machine/beneath.h"
#include "machine/file_text.h"
#include "machine/new_file.h"
#include "machine/unique_fd.h"
#include "machine/write_all.h"

namespace qvn::machine {
namespace {

// CreateTemporaryAt's names: a dot, the file's name, a dot and six letters or digits.
constexpr std::size_t kTemporarySuffixLength = 6;

// The reason is taken from errno at the time of the call, so nothing that may change errno belongs
// between the failing call and this one.
std::string Problem(const std::filesystem::path& path, const char* what) {
  return path.string() + ": " + what + ": " + std::strerror(errno);
}

// Makes a rename or removal itself durable; a folder that cannot be synced changes nothing for
// readers.
void SyncFolder(const FilePlace& place) { ::fsync(place.folder.get()); }

// The permission bits of the regular file at place, if there is one.
std::optional<mode_t> ModeOf(const FilePlace& place) {
  // The link itself is examined, not its target, so a link never lends its target's permissions to
  // the file that replaces it. The mask keeps the set-id and sticky bits: mode 0100640 gives 0640.
  struct stat status {};
  if (::fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(status.st_mode))
    return status.st_mode & 07777;
  return std::nullopt;
}

// Writes bytes under a new temporary name in the file's folder and renames it over the file: a
// link at that name is replaced, never written through. The new file gets newMode less the umask,
// or keptMode exactly.
bool Replace(const std::filesystem::path& path, std::string_view bytes, std::string& error,
             mode_t newMode, bool keepMode) {
  const auto place = OpenPlace(path, error);
  if (!place) return false;
  // Read before the rename, after which the name belongs to the new file.
  const std::optional<mode_t> kept = keepMode ? ModeOf(*place) : std::nullopt;
  std::string temporary;
  // The temporary lies in the target's own folder because a rename cannot cross file systems.
  UniqueFd file(CreateTemporaryAt(place->folder.get(), place->name, newMode, temporary));
  if (!file) {
    error = Problem(path, "cannot create a temporary file");
    return false;
  }
  const char* failure = nullptr;
  // The first failure ends the chain. Permissions are set after the writing, since a write can
  // clear set-id bits, and before the flush, so that they are flushed with the content.
  if (!WriteAll(file.get(), bytes))
    failure = "cannot write";
  else if (kept && ::fchmod(file.get(), *kept) != 0)
    failure = "cannot set permissions";
  else if (::fsync(file.get()) != 0)
    failure = "cannot flush";
  // The file is closed even after a failure, whose message then stands. Closing can itself report
  // a write error, so the rename waits for it and the old file stays untouched until then.
  if (file.Close() != 0 && failure == nullptr) failure = "cannot close";
  if (failure == nullptr && ::renameat(place->folder.get(), temporary.c_str(), place->folder.get(),
                                       place->name.c_str()) != 0)
    failure = "cannot replace";
  if (failure != nullptr) {
    // The message is built before unlinkat, which could change errno.
    error = Problem(path, failure);
    ::unlinkat(place->folder.get(), temporary.c_str(), 0);
    return false;
  }
  SyncFolder(*place);
  return true;
}

bool IsTemporaryCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Removes the regular files of the folder for which abandoned is true; links and folders stay.
void RemoveFilesOf(const std::filesystem::path& folder,
                   const std::function<bool(const std::string&)>& abandoned) {
  // Clearing up is best effort: the text is dropped, and a folder that cannot be opened is
  // skipped.
  std::string error;
  const UniqueFd fd(OpenPath(folder, O_RDONLY | O_DIRECTORY, 0, error));
  if (!fd) return;
  // fdopendir takes over the descriptor it is given and closedir closes it. The duplicate goes
  // there, so fd stays usable for the stat, unlink and sync calls.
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
  // One sync after the loop covers all the removals in this folder.
  if (removed) ::fsync(fd.get());
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error, unsigned newFileMode) {
  return Replace(path, bytes, error, static_cast<mode_t>(newFileMode), true);
}

bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string& error, unsigned mode) {
  // The source is read whole into memory before the target is touched. An existing target's
  // permissions are not kept: it gets mode less the umask.
  const auto bytes = ReadFileText(from);
  if (!bytes) {
    error = from.string() + ": cannot read";
    return false;
  }
  return Replace(to, *bytes, error, static_cast<mode_t>(mode), false);
}

bool RenameFileDurably(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string& error) {
  const auto source = OpenPlace(from, error);
  if (!source) return false;
  const auto target = OpenPlace(to, error);
  if (!target) return false;
  if (::renameat(source->folder.get(), source->name.c_str(), target->folder.get(),
                 target->name.c_str()) != 0) {
    error = Problem(from, "cannot be renamed");
    return false;
  }
  SyncFolder(*target);
  // A rename within one folder needs only the sync above. The paths are compared as text, so two
  // spellings of one folder merely sync it twice.
  if (from.parent_path() != to.parent_path()) SyncFolder(*source);
  return true;
}

bool RemoveFileDurably(const std::filesystem::path& path, std::string& error) {
  // The folder's message is held here so that error stays unchanged when a missing folder counts
  // as success.
  std::string folderError;
  const auto place = OpenPlace(path, folderError);
  if (!place) {
    if (errno == ENOENT) return true;  // no folder, no file
    error = folderError;
    return false;
  }
  if (::unlinkat(place->folder.get(), place->name.c_str(), 0) != 0) {
    if (errno == ENOENT) return true;
    error = Problem(path, "cannot be removed");
    return false;
  }
  SyncFolder(*place);
  return true;
}

bool IsTemporaryFileOf(std::string_view name, std::string_view fileName) {
  // For "a.json" the prefix is 8 long, so ".a.json.x7Kq2Z" with its 14 characters matches and
  // ".a.json.bak" does not. The length is tested first, which keeps the later indexing in range.
  const std::size_t prefix = 1 + fileName.size() + 1;  // ".NAME."
  if (name.size() != prefix + kTemporarySuffixLength || !name.starts_with('.') ||
      name.substr(1, fileName.size()) != fileName || name[prefix - 1] != '.')
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix), name.end(),
                     IsTemporaryCharacter);
}

// Names are grouped so that each folder is listed once. Neither age nor owner is looked at: a
// temporary still being written matches too, so no write to these files may be under way.
void RemoveAbandonedTemporaries(const std::vector<std::filesystem::path>& files) {
  std::map<std::filesystem::path, std::vector<std::string>> namesByFolder;
  for (const auto& file : files)
    namesByFolder[file.parent_path()].push_back(file.filename().string());
  for (const auto& entryOfFolder : namesByFolder) {
    const std::vector<std::string>& names = entryOfFolder.second;
    RemoveFilesOf(entryOfFolder.first, [&names](const std::string& name) {
      return std::any_of(names.begin(), names.end(), [&name](const std::string& file) {
        return IsTemporaryFileOf(name, file);
      });
    });
  }
}

}  // namespace qvn::machine
