// SPDX-License-Identifier: MIT
// Starting a program of the machine as a real child process and waiting for its end.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/result.h"

namespace qvn::tools {

struct ChildEnd {
  bool exited = false;  // false: ended by a signal
  int status = 0;       // the exit status, or the signal's number
  int passedOn = 0;     // a hangup or termination request this process passed on, or 0
};

// Runs executable (posix::LaunchChild) with args (argv[0] is the executable's path) and this
// process's environment with QVN_MACHINE set to machineDir; standard streams are shared. Fails
// when it cannot be started. While the child runs this process waits as a shell does: the
// terminal's interrupt and quit reach the child (from the terminal) and not this process; a hangup
// or a termination request is passed on to the child (passedOn), and is this process's to act on
// once the child has ended, so that what the child does about it (a refusal's withdrawal) is done.
Result<ChildEnd> RunWithMachine(const std::filesystem::path& executable,
                                const std::vector<std::string>& args,
                                const std::filesystem::path& machineDir);

// Makes this process the parent of every orphan among its descendants, so that the journey can
// wait for the tools an application leaves running (WaitForMachinePrograms).
Status AdoptOrphans();

// "exit status N" or "signal N".
std::string DescribeEnd(const ChildEnd& end);

}  // namespace qvn::tools
