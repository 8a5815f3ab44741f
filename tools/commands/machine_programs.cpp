// SPDX-License-Identifier: MIT
#include "tools/commands/machine_programs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "posix/beneath.h"
#include "posix/file_text.h"
#include "support/decimal_digits.h"

namespace qvn::tools {
namespace {

constexpr std::size_t kMaxProcFile = 64 * 1024;

struct Orphan {
  pid_t pid = 0;
  std::string name;                // the command name the kernel keeps
  std::vector<std::string> names;  // its executable and its arguments
  bool ending = false;             // it has let go of its memory but is not yet a zombie
};

std::string ProcText(pid_t pid, const char* file) {
  // A process that has gone, or that hides its files, shows nothing.
  return posix::ReadFileStart(posix::kAsNamed, "/proc/" + std::to_string(pid) + "/" + file,
                              kMaxProcFile)
      .value_or(std::nullopt)
      .value_or("");
}

// A zombie has ended: reaping it is enough.
bool HasEnded(const std::string& stat) {
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
}

// The parent's process id from /proc/PID/stat: the fourth field, after the name in parentheses.
pid_t ParentOf(const std::string& stat) {
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 4 >= stat.size()) return 0;
  const std::size_t start = stat.find(' ', close + 3);
  pid_t parent = 0;
  if (start != std::string::npos)
    std::from_chars(stat.data() + start + 1, stat.data() + stat.size(), parent);
  return parent;
}

std::vector<Orphan> LiveChildren() {
  std::vector<Orphan> children;
  std::error_code failure;
  for (std::filesystem::directory_iterator entry("/proc", failure), end; !failure && entry != end;
       entry.increment(failure)) {
    const std::string id = entry->path().filename();
    const auto number = DecimalDigitsValue(id);
    if (!number) continue;
    const auto pid = static_cast<pid_t>(*number);
    const std::string stat = ProcText(pid, "stat");
    if (ParentOf(stat) != ::getpid() || HasEnded(stat)) continue;
    Orphan child{pid, ProcText(pid, "comm"), {}};
    if (!child.name.empty() && child.name.back() == '\n') child.name.pop_back();
    std::error_code unreadable;
    child.names.push_back(std::filesystem::read_symlink("/proc/" + id + "/exe", unreadable));
    // Between giving up its memory and becoming a zombie a process has neither executable nor
    // arguments, so it cannot be told apart yet; it is a zombie a moment later.
    child.ending = unreadable == std::errc::no_such_file_or_directory;
    const std::string arguments = ProcText(pid, "cmdline");
    for (std::size_t at = 0; at < arguments.size();) {
      const std::size_t next = arguments.find('\0', at);
      child.names.push_back(arguments.substr(at, next - at));
      at = next == std::string::npos ? arguments.size() : next + 1;
    }
    children.push_back(std::move(child));
  }
  return children;
}

bool IsMachineProgram(const Orphan& orphan, const std::filesystem::path& dir) {
  for (const std::string& name : orphan.names)
    if (std::filesystem::path(name).is_absolute() && posix::LiesWithin(name, dir)) return true;
  return false;
}

void ReapEnded() {
  while (::waitpid(-1, nullptr, WNOHANG) > 0 || errno == EINTR) {
  }
}

}  // namespace

void WaitForMachinePrograms(const std::filesystem::path& dir,
                            const std::function<void(const std::string&)>& note) {
  const std::filesystem::path machine = std::filesystem::absolute(dir).lexically_normal();
  static std::set<pid_t> named;  // each is named once in the life of this program
  for (;;) {
    ReapEnded();
    bool waiting = false;
    for (const Orphan& orphan : LiveChildren()) {
      if (orphan.ending || IsMachineProgram(orphan, machine)) {
        waiting = true;
      } else if (named.insert(orphan.pid).second) {
        note("left running: " + orphan.name + " (pid " + std::to_string(orphan.pid) +
             "), not a program of the machine");
      }
    }
    if (!waiting) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace qvn::tools
