#include "platform/sim/privileged_launch.h"

#include <sys/wait.h>

#include <cerrno>

#include "platform/sim/child_launch.h"
#include "platform/sim/machine_directory.h"

namespace qvn::sim {

std::int32_t LaunchTool(const std::filesystem::path& file, const std::vector<std::string>& args,
                        const std::filesystem::path& machineDir) {
  const ChildLaunch launch{file,
                           args,
                           {std::string("PATH=") + kToolSearchPath,
                            std::string(kMachineVariable) + "=" + machineDir.string()},
                           true};
  int failure = 0;
  return LaunchChild(launch, failure) < 0 ? kToolExecuteFailure : 0;
}

std::int32_t WaitForChild(std::int32_t& waitStatus) {
  int status = 0;
  pid_t pid;
  do pid = waitpid(-1, &status, 0);
  while (pid < 0 && errno == EINTR);
  waitStatus = pid < 0 ? 0 : status;
  return pid;
}

}  // namespace qvn::sim
