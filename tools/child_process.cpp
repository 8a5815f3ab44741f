/*
 * Starts a program with the machine's folder in its environment, blocks until that child ends, and
 * turns the raw wait status into a ChildEnd, which DescribeEnd words for messages.
 */
#include "tools/child_process.h"

#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "machine/child_launch.h"
#include "machine/machine_directory.h"

namespace qvn::tools {

Result<ChildEnd> RunWithMachine(const std::filesystem::path& executable,
                                const std::vector<std::string>& args,
                                const std::filesystem::path& machineDir) {
  const machine::ChildLaunch launch{
      executable, args, machine::EnvironmentWith(machine::kMachineVariable, machineDir.string()),
      false};
  int failure = 0;
  const pid_t pid = machine::LaunchChild(launch, failure);
  // The cause is read from failure, not errno, which a later call could have changed.
  if (pid < 0) return Fail("cannot start " + executable.string() + ": " + std::strerror(failure));

  int waitStatus = 0;
  // A handled signal can interrupt waitpid with EINTR; giving up then would leave the child
  // running and unreaped.
  while (waitpid(pid, &waitStatus, 0) < 0)
    if (errno != EINTR) return Fail(std::string("waiting failed: ") + std::strerror(errno));
  if (WIFEXITED(waitStatus)) return ChildEnd{true, WEXITSTATUS(waitStatus)};
  // Without WUNTRACED or WCONTINUED, waitpid does not report stops, so what is no exit is a death
  // by signal.
  return ChildEnd{false, WTERMSIG(waitStatus)};
}

Status AdoptOrphans() {
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
    return Fail(std::string("cannot adopt orphaned tools: ") + std::strerror(errno));
  return {};
}

std::string DescribeEnd(const ChildEnd& end) {
  return (end.exited ? "exit status " : "signal ") + std::to_string(end.status);
}

}  // namespace qvn::tools
