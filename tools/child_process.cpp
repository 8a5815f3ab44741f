#include "tools/child_process.h"

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "tools/tool_error.h"

extern char** environ;

namespace qvn::tools {
namespace {

constexpr std::string_view kMachineVariable = "QVN_MACHINE=";

std::vector<std::string> EnvironmentWithMachine(const std::filesystem::path& machineDir) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (!std::string_view(*entry).starts_with(kMachineVariable)) environment.emplace_back(*entry);
  environment.push_back(std::string(kMachineVariable) + machineDir.string());
  return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildEnd RunWithMachine(const std::filesystem::path& executable,
                        const std::vector<std::string>& args,
                        const std::filesystem::path& machineDir) {
  std::vector<std::string> argv{executable.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> environment = EnvironmentWithMachine(machineDir);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> environmentPointers = Pointers(environment);

  pid_t pid = 0;
  const int failure = posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, argvPointers.data(),
                                  environmentPointers.data());
  if (failure != 0) throw ToolError("cannot start " + argv[0] + ": " + std::strerror(failure));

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

void WaitForOrphans() {
  int waitStatus = 0;
  while (waitpid(-1, &waitStatus, 0) >= 0 || errno == EINTR) {
  }
}

std::string DescribeEnd(const ChildEnd& end) {
  return (end.exited ? "exit status " : "signal ") + std::to_string(end.status);
}

}  // namespace qvn::tools
