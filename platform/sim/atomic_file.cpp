/*
 * Replaces, copies, renames and removes files so that a change is either wholly there or not there
 * at all. Writes and copies both end in Replace, which fills a temporary file beside the target,
 * flushes it and renames it over the target; the folder is synced last so that the new name is
 * durable too. A run cut short can leave its temporary behind, and RemoveAbandonedTemporaries
 * finds such leftovers by the name pattern they were created with.
 */
#include "platform/sim/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/posix/write_all.h"
#include "platform/sim/file_text.h"

namespace qvn::sim {
namespace {

// mkstemp replaces these six characters with letters and digits.
constexpr std::string_view kTemporarySuffix = "XXXXXX";

// Reads errno, so it has to be called before another system call can change it.
std::string Problem(const std::filesystem::path& path, const char* what) {
  return path.string() + ": " + what + ": " + std::strerror(errno);
}

// Makes a rename or removal itself durable; a folder that cannot be synced changes nothing for
// readers.
void SyncFolder(const std::filesystem::path& folder) {
  // A bare file name such as state.json has an empty parent path, which open would reject; "."
  // stands for the same folder.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// For /a/state.json this gives /a/.state.json.XXXXXX. It stays in the target's folder because
// rename cannot move a file across file systems.
std::string TemporaryPattern(const std::filesystem::path& path) {
  return (path.parent_path() /
          ("." + path.filename().string() + "." + std::string(kTemporarySuffix)))
      .string();
}

// The permission bits of the file at path, or fallback when there is none.
mode_t ModeOf(const std::filesystem::path& path, unsigned fallback) {
  struct stat status {};
  // An existing file's own bits win: one at 0600 stays 0600 even when fallback is 0644. The mask
  // drops the file type from st_mode.
  if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return status.st_mode & 07777;
  return static_cast<mode_t>(fallback);
}

bool Replace(const std::filesystem::path& path, std::string_view bytes, std::string& error,
             mode_t mode) {
  std::string pattern = TemporaryPattern(path);
  // mkstemp writes the name it chose into pattern, which the rename and the unlink below then use.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = Problem(path, "cannot create a temporary file");
    return false;
  }
  const char* failure = nullptr;
  // The first step to fail ends the chain and names the failure. mkstemp creates the file for its
  // owner alone, hence the fchmod; the fsync must precede the rename, or a crash could leave the
  // new name on data that never reached the disk.
  if (!posix::WriteAll(fd, bytes))
    failure = "cannot write";
  else if (::fchmod(fd, mode) != 0)
    failure = "cannot set permissions";
  else if (::fsync(fd) != 0)
    failure = "cannot flush";
  // The descriptor is closed on every path, but an earlier failure keeps its own message.
  if (::close(fd) != 0 && failure == nullptr) failure = "cannot close";
  if (failure == nullptr && ::rename(pattern.c_str(), path.c_str()) != 0)
    failure = "cannot replace";
  if (failure != nullptr) {
    // Built before the unlink, which could overwrite errno.
    error = Problem(path, failure);
    ::unlink(pattern.c_str());
    return false;
  }
  SyncFolder(path.parent_path());
  return true;
}

bool IsTemporaryCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error, unsigned newFileMode) {
  return Replace(path, bytes, error, ModeOf(path, newFileMode));
}

bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string& error, unsigned mode) {
  // The source is read whole before the target is touched. Unlike WriteFileAtomically, the copy
  // takes mode whatever bits the target had.
  const auto bytes = ReadFileText(from);
  if (!bytes) {
    error = from.string() + ": cannot read";
    return false;
  }
  return Replace(to, *bytes, error, static_cast<mode_t>(mode));
}

bool RenameFileDurably(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string& error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = Problem(from, "cannot be renamed");
    return false;
  }
  SyncFolder(to.parent_path());
  // A move between folders changes two directories, and each needs its own sync.
  if (from.parent_path() != to.parent_path()) SyncFolder(from.parent_path());
  return true;
}

bool RemoveFileDurably(const std::filesystem::path& path, std::string& error) {
  if (::unlink(path.c_str()) != 0) {
    // A file already gone counts as removed, so a removal can be repeated.
    if (errno == ENOENT) return true;
    error = Problem(path, "cannot be removed");
    return false;
  }
  SyncFolder(path.parent_path());
  return true;
}

bool IsTemporaryFileOf(std::string_view name, std::string_view fileName) {
  // For a.json the prefix is 1 + 6 + 1 = 8 characters, so only a 14-character name such as
  // .a.json.Ab12Cd can match. The length is tested first, which keeps the index below in range.
  const std::size_t prefix = 1 + fileName.size() + 1;  // ".NAME."
  if (name.size() != prefix + kTemporarySuffix.size() || !name.starts_with('.') ||
      name.substr(1, fileName.size()) != fileName || name[prefix - 1] != '.')
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix), name.end(),
                     IsTemporaryCharacter);
}

// A temporary still being written matches as well, so this must not run while one of these files
// is being replaced.
void RemoveAbandonedTemporaries(const std::vector<std::filesystem::path>& files) {
  std::map<std::filesystem::path, std::vector<std::string>> namesByFolder;
  for (const auto& file : files)
    namesByFolder[file.parent_path()].push_back(file.filename().string());
  for (const auto& entryOfFolder : namesByFolder) {
    const std::filesystem::path& folder = entryOfFolder.first;
    const std::vector<std::string>& names = entryOfFolder.second;
    const auto isAbandoned = [&names](const std::string& name) {
      return std::any_of(names.begin(), names.end(), [&name](const std::string& file) {
        return IsTemporaryFileOf(name, file);
      });
    };
    bool removed = false;
    std::error_code failure;
    // With an error code instead of exceptions, a folder that is missing or cannot be read just
    // ends its own scan, and the next folder is tried.
    for (std::filesystem::directory_iterator entry(folder, failure), end; !failure && entry != end;
         entry.increment(failure)) {
      std::error_code kind;
      if (isAbandoned(entry->path().filename().string()) && entry->is_regular_file(kind) &&
          ::unlink(entry->path().c_str()) == 0)
        removed = true;
    }
    if (removed) SyncFolder(folder);
  }
}

}  // namespace qvn::sim
