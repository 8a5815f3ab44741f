#include "platform/sim/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/sim/file_text.h"

namespace qvn::sim {
namespace {

std::string Problem(const std::filesystem::path& path, const char* what) {
  return path.string() + ": " + what + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Makes the rename itself durable; a folder that cannot be synced changes nothing for readers.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error, unsigned mode) {
  const std::filesystem::path folder = path.parent_path();
  std::string name = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  std::vector<char> pattern(name.begin(), name.end());
  pattern.push_back('\0');
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = Problem(path, "cannot create a temporary file");
    return false;
  }
  const std::string temporary(pattern.data());
  const char* failure = nullptr;
  if (!WriteAll(fd, bytes))
    failure = "cannot write";
  else if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
    failure = "cannot set permissions";
  else if (::fsync(fd) != 0)
    failure = "cannot flush";
  if (::close(fd) != 0 && failure == nullptr) failure = "cannot close";
  if (failure == nullptr && ::rename(temporary.c_str(), path.c_str()) != 0)
    failure = "cannot replace";
  if (failure != nullptr) {
    error = Problem(path, failure);
    ::unlink(temporary.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string& error, unsigned mode) {
  const auto bytes = ReadFileText(from);
  if (!bytes) {
    error = from.string() + ": cannot read";
    return false;
  }
  return WriteFileAtomically(to, *bytes, error, mode);
}

}  // namespace qvn::sim
