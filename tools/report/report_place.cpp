// SPDX-License-Identifier: MIT
#include "tools/report/report_place.h"

#include <sys/stat.h>

#include <optional>
#include <system_error>

#include "posix/beneath.h"

namespace qvn::tools {
namespace {

namespace fs = std::filesystem;

// An inode number is unique only within its device, so both are needed to tell two folders apart.
struct FileId {
  dev_t device;
  ino_t inode;
};

// stat follows links, so a link and its target give the same id. A path that cannot be examined
// has none.
std::optional<FileId> IdOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

// weakly_canonical resolves the links of the part that exists and keeps the rest, so a report
// folder not yet made also works. If that fails, the path is only tidied by its text.
fs::path RealPath(const fs::path& path) {
  std::error_code failure;
  const fs::path real = fs::weakly_canonical(fs::absolute(path, failure), failure);
  return failure ? fs::absolute(path, failure).lexically_normal() : real;
}

// True when out, or a folder on its way that is there, is folder itself.
bool LiesWithin(const fs::path& out, const fs::path& folder) {
  if (posix::LiesWithin(RealPath(out), RealPath(folder))) return true;
  const auto folderId = IdOf(folder);
  if (!folderId) return false;
  // Climbs from out to the root; folders that are not there yet have no id and are passed over.
  for (fs::path at = fs::absolute(out).lexically_normal(); !at.empty(); at = at.parent_path()) {
    const auto id = IdOf(at);
    if (id && id->device == folderId->device && id->inode == folderId->inode) return true;
    // The root is its own parent, so without this the loop would not end.
    if (at == at.parent_path()) break;
  }
  return false;
}

}  // namespace

Status CheckReportPlace(const fs::path& out, const fs::path& machine, const fs::path& bundle) {
  if (LiesWithin(out, machine))
    return Fail("the report folder " + out.string() + " lies within the machine folder " +
                    machine.string() + "; it is not used",
                ErrorKind::kRefused);
  if (LiesWithin(out, bundle))
    return Fail("the report folder " + out.string() + " lies within the application bundle " +
                    bundle.string() + "; it is not used",
                ErrorKind::kRefused);
  return {};
}

}  // namespace qvn::tools
