// SPDX-License-Identifier: MIT
#include "platform/sim/privileged_launch.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <cerrno>
#include <iostream>

#include "machine/machine_directory.h"
#include "posix/beneath.h"
#include "posix/child_launch.h"
#include "posix/unique_fd.h"
#include "support/report_line.h"

namespace qvn::sim {

std::int32_t LaunchTool(const std::filesystem::path& file, const std::vector<std::string>& args,
                        const machine::MachineDir& machine) {
  // The tool is started only when its path has no link in the machine folder.
  const auto tool = posix::OpenPath(machine.held(), file, O_PATH);
  if (!tool) {
    if (const auto code = tool.error().code; code == ELOOP || code == EXDEV)
      std::cerr << ReportLine(kUpdaterProgram, tool.error()) << std::endl;
    return kToolExecuteFailure;
  }
  const posix::ChildLaunch launch{
      file,
      args,
      {std::string("PATH=") + kToolSearchPath,
       std::string(machine::kMachineVariable) + "=" + machine.dir().string()},
      true,
      true,   // started by the system on the updater's behalf, not as part of its terminal job
      true};  // while the updater withdraws an update, the tool that clears it holds signals too
  return posix::LaunchChild(launch) ? 0 : kToolExecuteFailure;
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
