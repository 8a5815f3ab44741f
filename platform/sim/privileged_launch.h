// SPDX-License-Identifier: MIT
// Starting one of the machine's tools as a real child process (child_launch.h): no shell, exactly
// the given arguments, and a clean environment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/machine_dir.h"

namespace qvn::sim {

// The status of a tool that could not be started (no such file, not executable).
inline constexpr std::int32_t kToolExecuteFailure = -60031;

// The only search path a tool gets.
inline constexpr const char* kToolSearchPath = "/usr/sbin:/usr/bin:/sbin:/bin";

// Starts file with args (the file's path is its argument zero) and the environment
// PATH=kToolSearchPath and QVN_MACHINE=the machine's folder, nothing else; the child keeps the
// standard streams. Answers 0 when the tool runs (it is left for the caller to wait for), or
// kToolExecuteFailure when it could not be started (no child is left behind). A tool whose path
// meets a link inside the machine folder is not started; standard error names the link.
std::int32_t LaunchTool(const std::filesystem::path& file, const std::vector<std::string>& args,
                        const machine::MachineDir& machine);

// Waits for any child; answers its process id and wait status, or -1 when there is none.
std::int32_t WaitForChild(std::int32_t& waitStatus);

}  // namespace qvn::sim
