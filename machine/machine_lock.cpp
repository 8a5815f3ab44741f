// SPDX-License-Identifier: MIT
#include "machine/machine_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "posix/file_text.h"
#include "posix/in_place_file.h"
#include "posix/open_file_holders.h"
#include "posix/write_all.h"
#include "support/decimal_digits.h"

namespace qvn::machine {
namespace {

constexpr std::size_t kMaxHolderLength = 200;
constexpr std::uint32_t kMaxDescriptor = 1u << 20;
constexpr std::uint32_t kMaxPid = 1u << 22;  // the kernel's highest process id

std::filesystem::path LockFile(const std::filesystem::path& dir) { return dir / kLockFileName; }

constexpr const char* kPidMark = ", pid ";

// The process named by a holder line "NAME, pid N", if it names one.
std::optional<pid_t> NamedProcess(const std::string& holder) {
  const std::size_t mark = holder.rfind(kPidMark);
  if (mark == std::string::npos) return std::nullopt;
  const auto number =
      DecimalDigitsValue(std::string_view(holder).substr(mark + std::string_view(kPidMark).size()));
  if (!number || *number == 0 || *number > kMaxPid) return std::nullopt;
  return static_cast<pid_t>(*number);
}

// A process that holds the lock it was handed down, named as a holder names itself.
std::optional<std::string> LiveHolder(int fd) {
  for (const pid_t pid : posix::ProcessesWithFileOpen(fd)) {
    std::string name =
        posix::ReadFileStart(posix::kAsNamed, "/proc/" + std::to_string(pid) + "/comm",
                             kMaxHolderLength)
            .value_or(std::nullopt)
            .value_or("");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    if (!name.empty()) return name + kPidMark + std::to_string(pid);
  }
  return std::nullopt;
}

// Who holds the lock, as the holder wrote it; when the process it names has gone (killed, its
// lock still held by the child it handed it to), the live process that holds the file open.
std::string HolderOf(const std::filesystem::path& dir, int fd) {
  // A holder line that cannot be read names no one, as a missing one does.
  std::string holder = posix::ReadFileStart(posix::Root(dir), LockFile(dir), kMaxHolderLength)
                           .value_or(std::nullopt)
                           .value_or("");
  while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\0')) holder.pop_back();
  if (const auto named = NamedProcess(holder); named && !posix::ProcessExists(*named))
    if (auto live = LiveHolder(fd)) return *live;
  return holder.empty() ? "another program" : holder;
}

bool Lock(int fd, LockMode mode, LockPatience patience) {
  const int kind = mode == LockMode::kExclusive ? LOCK_EX : LOCK_SH;
  if (patience == kWaitForever) {
    while (::flock(fd, kind) != 0)
      if (errno != EINTR) return false;
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (::flock(fd, kind | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void WriteHolder(int fd, const std::string& holder) {
  const std::string line = holder + ", pid " + std::to_string(::getpid()) + "\n";
  // The holder line only names the holder for others' messages; the lock holds without it.
  if (::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0)
    static_cast<void>(posix::WriteAll(fd, line));
}

bool SameFile(int fd, const std::filesystem::path& file) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(file.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino && S_ISREG(named.st_mode);
}

}  // namespace

Result<MachineLock> MachineLock::Take(const std::filesystem::path& dir, LockMode mode,
                                      const std::string& holder, LockPatience patience) {
  const std::filesystem::path file = LockFile(dir);
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  // A machine on a read-only file system cannot be changed by anyone: its folder is locked, so
  // that its readers and its commands still meet, and no holder is named.
  const bool readOnly = fd < 0 && errno == EROFS;
  if (readOnly) fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return Fail(file.string() + ": cannot be opened as the machine's lock: " + std::strerror(errno),
                ErrorKind::kUnusableMachine);
  // The holder line is written into the lock and the lock is truncated: it must be the machine's.
  if (auto refusal = readOnly ? std::nullopt : posix::InPlaceRefusal(fd, file)) {
    ::close(fd);
    return Fail(*refusal, ErrorKind::kUnusableMachine);
  }
  if (!Lock(fd, mode, patience)) {
    Error error = Fail("the machine " + dir.string() + kInUseByMark + HolderOf(dir, fd),
                       ErrorKind::kMachineInUse);
    ::close(fd);
    return error;
  }
  if (readOnly) return MachineLock(fd, false);
  WriteHolder(fd, holder);  // readers too: the last one to come is the one named
  return MachineLock(fd, true);
}

std::optional<MachineLock> MachineLock::Inherited(const std::filesystem::path& dir) {
  const char* value = std::getenv(kMachineLockVariable);
  if (value == nullptr) return std::nullopt;
  const auto number = DecimalDigitsValue(value);
  ::unsetenv(kMachineLockVariable);  // nothing this program starts is handed it by accident
  if (!number || *number > kMaxDescriptor) return std::nullopt;
  const int fd = static_cast<int>(*number);
  if (!SameFile(fd, LockFile(dir))) return std::nullopt;
  // A descriptor of the file that does not already hold the lock takes it here, or is refused.
  if (!Lock(fd, LockMode::kExclusive, kRefuseAtOnce)) return std::nullopt;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  return MachineLock(fd, false);
}

MachineLock::MachineLock(MachineLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), named_(other.named_) {}

MachineLock& MachineLock::operator=(MachineLock&& other) noexcept {
  std::swap(fd_, other.fd_);
  std::swap(named_, other.named_);
  return *this;
}

MachineLock::~MachineLock() {
  if (fd_ < 0) return;
  if (named_) {
    [[maybe_unused]] const int cleared = ::ftruncate(fd_, 0);  // no holder to name any more
  }
  ::close(fd_);  // the lock goes with the last descriptor of it
}

void MachineLock::HandDownToChildren() const {
  if (fd_ < 0) return;
  ::fcntl(fd_, F_SETFD, 0);
  ::setenv(kMachineLockVariable, std::to_string(fd_).c_str(), 1);
}

}  // namespace qvn::machine
