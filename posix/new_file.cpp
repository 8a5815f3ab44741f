// SPDX-License-Identifier: MIT
#include "posix/new_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

#include "posix/unique_fd.h"
#include "posix/write_all.h"

namespace qvn::posix {
namespace {

// Creates files under random temporary names, moves finished ones into place and reads regular
// files up to a limit. WriteNewFile opens the folder once and uses that descriptor to create,
// rename and remove, so these steps stay in one folder even if its path changes meanwhile. It
// writes, closes and renames in that order; the first failure skips the rest and removes the
// temporary file.
constexpr std::string_view kNameCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kTemporaryAttempts = 100;

std::string RandomSuffix() {
  std::array<unsigned char, 6> bytes{};
  if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    for (auto& byte : bytes) byte = static_cast<unsigned char>(std::rand());
  std::string suffix;
  // The remainder picks one of 62 characters: byte 65 gives index 3, "d".
  for (const unsigned char byte : bytes)
    suffix.push_back(kNameCharacters[byte % kNameCharacters.size()]);
  return suffix;
}

}  // namespace

Result<TemporaryFile> CreateTemporaryAt(int folderFd, std::string_view name, mode_t mode) {
  // Starting at EEXIST lets the first attempt run. After that only a name clash earns another try;
  // any other error ends the loop at once.
  int problem = EEXIST;
  for (int attempt = 0; attempt < kTemporaryAttempts && problem == EEXIST; ++attempt) {
    std::string temporaryName = "." + std::string(name) + "." + RandomSuffix();
    UniqueFd fd(::openat(folderFd, temporaryName.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd) return TemporaryFile{std::move(fd), std::move(temporaryName)};
    problem = errno;
  }
  return FromErrno("cannot create a temporary file", problem);
}

Status WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
  // A bare name such as "a.txt" has an empty parent, which open would reject.
  const std::filesystem::path folderPath = path.parent_path().empty() ? "." : path.parent_path();
  const UniqueFd folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const auto failed = [&path](const char* what, int code) {
    return FromErrno(path.string() + ": " + what, code);
  };
  if (!folder) return failed("cannot create", errno);
  auto file = CreateTemporaryAt(folder.get(), path.filename().string(), 0666);
  if (!file) return failed("cannot create", *file.error().code);
  std::optional<Error> error;
  // Closing comes before the rename because a file system may report a delayed write error only
  // then. Each error is built before unlinkat can change errno.
  if (const Status written = WriteAll(file->fd.get(), bytes); !written)
    error = Prefixed(path.string(), written.error());
  else if (file->fd.Close() != 0)
    error = failed("cannot close", errno);
  else if (::renameat(folder.get(), file->name.c_str(), folder.get(), path.filename().c_str()) != 0)
    error = failed("cannot rename into place", errno);
  if (!error) return {};
  ::unlinkat(folder.get(), file->name.c_str(), 0);
  return *error;
}

std::optional<std::string> ReadRegularFile(int fd, std::size_t maxBytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string text;
  std::array<char, 64 * 1024> buffer{};
  while (text.size() < maxBytes) {
    // With maxBytes 70000 the first read asks for 65536 bytes and, if filled, the next for 4464. A
    // limit of 0 reads nothing and gives an empty text.
    const std::size_t wanted = std::min(buffer.size(), maxBytes - text.size());
    const ssize_t got = ::read(fd, buffer.data(), wanted);
    if (got > 0)
      text.append(buffer.data(), static_cast<std::size_t>(got));
    else if (got == 0)
      break;
    else if (errno != EINTR)
      return std::nullopt;
  }
  return text;
}

}  // namespace qvn::posix
