#include "platform/sim/privileged_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace qvn::sim {
namespace {

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child: nothing but async-signal-safe calls until exec. A failed exec reports its errno
// through the close-on-exec pipe.
[[noreturn]] void ExecChild(const char* file, char* const* argv, char* const* envp, int report) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  // Descriptors the parent opened without close-on-exec do not reach the tool.
  close_range(3, UINT_MAX, CLOSE_RANGE_CLOEXEC);
  execve(file, argv, envp);
  const int failure = errno;
  ssize_t ignored = write(report, &failure, sizeof failure);
  (void)ignored;
  _exit(127);
}

}  // namespace

std::int32_t LaunchTool(const std::filesystem::path& file, const std::vector<std::string>& args,
                        const std::filesystem::path& machineDir) {
  std::vector<std::string> argvTexts{file.string()};
  argvTexts.insert(argvTexts.end(), args.begin(), args.end());
  std::vector<std::string> envTexts{std::string("PATH=") + kToolSearchPath,
                                    "QVN_MACHINE=" + machineDir.string()};
  const std::vector<char*> argv = Pointers(argvTexts);
  const std::vector<char*> envp = Pointers(envTexts);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return kToolExecuteFailure;
  const pid_t pid = fork();
  if (pid == 0) ExecChild(argvTexts[0].c_str(), argv.data(), envp.data(), report[1]);
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return kToolExecuteFailure;
  }
  int failure = 0;
  ssize_t got;
  do got = read(report[0], &failure, sizeof failure);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got <= 0) return 0;  // the pipe closed on exec: the tool runs
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return kToolExecuteFailure;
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
