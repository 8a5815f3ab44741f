#include "tools/child_process.h"

#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "machine/child_launch.h"
#include "machine/machine_directory.h"
#include "tools/tool_error.h"

namespace qvn::tools {

ChildEnd RunWithMachine(const std::filesystem::path& executable,
                        const std::vector<std::string>& args,
                        const std::filesystem::path& machineDir) {
  const machine::ChildLaunch launch{
      executable, args, machine::EnvironmentWith(machine::kMachineVariable, machineDir.string()),
      false};
  int failure = 0;
  const pid_t pid = machine::LaunchChild(launch, failure);
  if (pid < 0)
    throw ToolError("cannot start " + executable.string() + ": " + std::strerror(failure));

  int waitStatus = 0;
  while (waitpid(pid, &waitStatus, 0) < 0)
    if (errno != EINTR) throw ToolError(std::string("waiting failed: ") + std::strerror(errno));
  if (WIFEXITED(waitStatus)) return {true, WEXITSTATUS(waitStatus)};
  return {false, WTERMSIG(waitStatus)};
}

void AdoptOrphans() {
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
    throw ToolError(std::string("cannot adopt orphaned tools: ") + std::strerror(errno));
}

std::string DescribeEnd(const ChildEnd& end) {
  return (end.exited ? "exit status " : "signal ") + std::to_string(end.status);
}

}  // namespace qvn::tools
