// SPDX-License-Identifier: MIT
#include "tools/commands/child_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "machine/machine_directory.h"
#include "posix/child_launch.h"

namespace qvn::tools {
namespace {

// File-level because a signal handler receives no context of its own; 0 means that no child has
// been started yet.
volatile std::sig_atomic_t gChild = 0;
volatile std::sig_atomic_t gPassedOn = 0;

extern "C" void PassOnToChild(int signal) {
  // kill may change errno, and this handler can run between a failed call and the code that reads
  // its errno.
  const int savedErrno = errno;
  // The first signal is kept: after SIGHUP and then SIGTERM the child has been sent both, but
  // PassedOn gives SIGHUP.
  if (gPassedOn == 0) gPassedOn = signal;
  // The check matters because kill with a pid of 0 signals the whole process group.
  if (gChild > 0) ::kill(static_cast<pid_t>(gChild), signal);
  errno = savedErrno;
}

// The dispositions of a wait for a child, as a shell has them, from before the child starts to
// after its end; the child itself starts with every signal at its default (LaunchChild).
class ShellLikeWait {
 public:
  ShellLikeWait() {
    gChild = 0;
    gPassedOn = 0;
    struct sigaction ignoring {};
    ignoring.sa_handler = SIG_IGN;
    sigemptyset(&ignoring.sa_mask);
    struct sigaction passing {};
    passing.sa_handler = PassOnToChild;
    sigemptyset(&passing.sa_mask);
    passing.sa_flags = SA_RESTART;
    // The first two entries of kSignals, SIGINT and SIGQUIT, are ignored and the rest passed on,
    // so the array's order carries meaning.
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      installed_[i] = ::sigaction(kSignals[i], i < 2 ? &ignoring : &passing, &earlier_[i]) == 0;
  }
  ~ShellLikeWait() {
    // Cleared before the handlers are replaced, so that one running from here on does not signal
    // the number of a reaped child.
    gChild = 0;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      if (installed_[i]) ::sigaction(kSignals[i], &earlier_[i], nullptr);
  }
  ShellLikeWait(const ShellLikeWait&) = delete;
  ShellLikeWait& operator=(const ShellLikeWait&) = delete;

  // Whatever came before the child was there is passed on now.
  void Started(pid_t child) {
    // Stored before gPassedOn is read: a signal landing in between may be sent twice, but is not
    // lost.
    gChild = child;
    if (gPassedOn != 0) ::kill(child, gPassedOn);
  }
  int PassedOn() const { return gPassedOn; }

 private:
  static constexpr std::array<int, 4> kSignals{SIGINT, SIGQUIT, SIGHUP, SIGTERM};
  struct sigaction earlier_[4]{};
  bool installed_[4]{};
};

}  // namespace

Result<ChildEnd> RunWithMachine(const std::filesystem::path& executable,
                                const std::vector<std::string>& args,
                                const std::filesystem::path& machineDir) {
  const posix::ChildLaunch launch{
      executable, args, posix::EnvironmentWith(machine::kMachineVariable, machineDir.string()),
      false};
  int waitStatus = 0;
  int passedOn = 0;
  {
    // Built before the launch, so that a signal arriving during it is recorded for Started; the
    // early returns below restore the dispositions through the destructor.
    ShellLikeWait wait;
    const auto pid = posix::LaunchChild(launch);
    if (!pid) return pid.error();
    wait.Started(*pid);
    while (waitpid(*pid, &waitStatus, 0) < 0)
      if (errno != EINTR) return FromErrno("waiting failed");
    passedOn = wait.PassedOn();
  }
  if (WIFEXITED(waitStatus)) return ChildEnd{true, WEXITSTATUS(waitStatus), passedOn};
  return ChildEnd{false, WTERMSIG(waitStatus), passedOn};
}

Status AdoptOrphans() {
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return FromErrno("cannot adopt orphaned tools");
  return {};
}

std::string DescribeEnd(const ChildEnd& end) {
  return (end.exited ? "exit status " : "signal ") + std::to_string(end.status);
}

}  // namespace qvn::tools
