// SPDX-License-Identifier: MIT
// Starting a program as a real child process, for the host's privileged launch and for the machine
// tools alike: posix_spawn, no shell, exactly the given arguments and environment, the standard
// streams shared, every signal at its default disposition and none blocked (unless the launch keeps
// the ending signals this program holds).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/result.h"

namespace qvn::posix {

struct ChildLaunch {
  std::filesystem::path file;
  std::vector<std::string> args;         // after argument zero, which is the file's path
  std::vector<std::string> environment;  // "NAME=VALUE", exactly these
  bool onlyStandardStreams = false;      // true: no other descriptor reaches the child
  // true: the child leads a process group of its own, so that what is sent to this program's group
  // (a terminal's Ctrl-C, a shell's hangup of its job) does not cut it short.
  bool ownProcessGroup = false;
  // true: SIGINT, SIGHUP and SIGTERM start blocked in the child when this thread holds them blocked
  // (as the updater does while it withdraws an update). A hangup of this program's job that reaches
  // the child in the instant before it leads its own group then waits, pending, instead of ending
  // the tool midway; every other signal still starts unblocked.
  bool keepHeldEndingSignals = false;
};

// The child's process id, or "cannot start FILE: why" with the errno value when it could not be
// started; then no child is left behind.
Result<pid_t> LaunchChild(const ChildLaunch& launch);

// This process's environment with name set to value (any earlier value of it dropped).
std::vector<std::string> EnvironmentWith(const std::string& name, const std::string& value);

}  // namespace qvn::posix
