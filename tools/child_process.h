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
};

// Runs executable (machine::LaunchChild) with args (argv[0] is the executable's path) and this
// process's environment with QVN_MACHINE set to machineDir; standard streams are shared. Fails
// when it cannot be started.
Result<ChildEnd> RunWithMachine(const std::filesystem::path& executable,
                                const std::vector<std::string>& args,
                                const std::filesystem::path& machineDir);

// Makes this process the parent of every orphan among its descendants, so that the journey can
// wait for the tools an application leaves running (WaitForMachinePrograms).
Status AdoptOrphans();

// "exit status N" or "signal N".
std::string DescribeEnd(const ChildEnd& end);

}  // namespace qvn::tools
