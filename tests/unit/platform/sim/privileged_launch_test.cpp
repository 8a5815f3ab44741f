// SPDX-License-Identifier: MIT
#include "platform/sim/privileged_launch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/unit/platform/sim/temp_machine.h"

namespace qvn::sim {
namespace {

using testing::ReadFile;
using testing::WriteFile;

constexpr const char* kTool = "/usr/sbin/tool";

// Each test gets a machine of its own with a small shell script as the tool. The script writes its
// arguments to the file "args", one to a line, and then ends as the first one tells it; with
// another first argument, or none, it ends with 0. The file therefore also serves as proof of
// whether the tool ran at all.
struct PrivilegedLaunch : ::testing::Test {
  void SetUp() override {
    WriteFile(machine.dir / "root/usr/sbin/tool",
              "#!/bin/sh\n"
              "printf '%s\\n' \"$@\" > \"$QVN_MACHINE/args\"\n"
              "case \"$1\" in\n"
              "  exit) exit \"$2\" ;;\n"
              "  signal) kill -TERM $$ ;;\n"
              "esac\n",
              true);
  }

  // Both steps are needed before a launch: creating gives a reference, and only obtaining gives it
  // the right. The checks are non-fatal because gtest's fatal ones cannot be used in a function
  // that returns a value.
  AuthorizationRef Authorized() {
    AuthorizationRef auth = kNoHandle;
    EXPECT_EQ(machine.Host().AuthCreate(auth), kAuthSuccess);
    EXPECT_EQ(machine.Host().AuthObtainRight(auth, kAuthFlagInteractionAllowed), kAuthSuccess);
    return auth;
  }

  // Launches and waits; answers the wait status word.
  int Run(const std::string& tool, const ArgumentVector& args) {
    const AuthorizationRef auth = Authorized();
    EXPECT_EQ(machine.Host().AuthExecuteWithPrivileges(auth, tool, args, nullptr), 0);
    std::int32_t status = -1;
    // Takes whichever child has ended, so a test must not leave an earlier child unwaited for or
    // its status could be taken for this one's.
    EXPECT_GT(machine.Host().WaitForAnyChild(status), 0);
    return status;
  }

  testing::TempMachine machine;
};

TEST_F(PrivilegedLaunch, ReportsTheChildsEnd) {
  for (const int code : {0, 1, 3}) {
    // The word is packed as waitpid packs it and has to be unpacked with the wait macros; it is
    // not the exit code itself.
    const int status = Run(kTool, {"exit", std::to_string(code)});
    ASSERT_TRUE(WIFEXITED(status)) << code;
    EXPECT_EQ(WEXITSTATUS(status), code);
  }
  // The script sends SIGTERM to its own shell, so the child ends by a signal and has no exit code.
  const int status = Run(kTool, {"signal"});
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST_F(PrivilegedLaunch, PassesExactlyTheArgumentsWithoutAShell) {
  // A shell would alter each of these: split the first, expand $HOME and *, run the touch, strip
  // the quotes and drop the empty one. The empty argument shows below as the last, blank line.
  const ArgumentVector args{"a b", "$HOME", "; touch pwned", "*", "\"quoted\"", ""};
  Run(kTool, args);
  EXPECT_EQ(ReadFile(machine.dir / "args"), "a b\n$HOME\n; touch pwned\n*\n\"quoted\"\n\n");
  EXPECT_FALSE(std::filesystem::exists(machine.dir / "pwned"));
  const auto events = machine.Events();
  // Second to last, because waiting for the child adds one event after the launch's.
  EXPECT_NE(events.at(events.size() - 2).find(R"({"ev":"exec","path":"/usr/sbin/tool","args":)"),
            std::string::npos);
}

TEST_F(PrivilegedLaunch, GivesTheToolACleanEnvironment) {
  // Placed under the machine's root, where the launch looks up its paths. Started without
  // arguments, env prints the environment it was given.
  std::filesystem::copy_file("/usr/bin/env", machine.dir / "root/usr/sbin/printenv");
  ::setenv("QVN_PLATFORM_TEST_SECRET", "leaked", 1);
  // The tool writes to the standard output it shares with us; catch it in a file.
  const auto output = machine.folder / "env.txt";
  // Kept so that the real output can be put back before the checks, whose messages would otherwise
  // land in the file.
  const int saved = ::dup(STDOUT_FILENO);
  const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(file, STDOUT_FILENO);
  // Run waits for the child, so the file is complete when it is read below.
  const int status = Run("/usr/sbin/printenv", {});
  ::dup2(saved, STDOUT_FILENO);
  ::close(file);
  ::close(saved);
  ::unsetenv("QVN_PLATFORM_TEST_SECRET");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // An exact comparison: the two variables in this order and nothing else, so a further inherited
  // variable would fail as well as the one set above.
  EXPECT_EQ(ReadFile(output),
            "PATH=/usr/sbin:/usr/bin:/sbin:/bin\nQVN_MACHINE=" + machine.dir.string() + "\n");
}

TEST_F(PrivilegedLaunch, StartsNothingWithoutTheRightOrTheTool) {
  AuthorizationRef auth = kNoHandle;
  // The reference is valid but the right is not obtained, and launching answers just as it does
  // for no reference at all.
  ASSERT_EQ(machine.Host().AuthCreate(auth), kAuthSuccess);
  EXPECT_EQ(machine.Host().AuthExecuteWithPrivileges(auth, kTool, {"exit", "0"}, nullptr),
            kAuthInvalidRef);
  EXPECT_EQ(machine.Host().AuthExecuteWithPrivileges(kNoHandle, kTool, {}, nullptr),
            kAuthInvalidRef);
  EXPECT_EQ(
      machine.Host().AuthExecuteWithPrivileges(Authorized(), "/usr/sbin/missing", {}, nullptr),
      kToolExecuteFailure);
  std::int32_t status = 0;
  EXPECT_EQ(machine.Host().WaitForAnyChild(status), -1);  // no child was left behind
  EXPECT_FALSE(std::filesystem::exists(machine.dir / "args"));
}

TEST_F(PrivilegedLaunch, AToolBehindALinkIsNotStarted) {
  // The target is the very tool the other tests start, so the refusal can only come from the link.
  std::filesystem::create_symlink(machine.dir / "root/usr/sbin/tool",
                                  machine.dir / "root/usr/sbin/linked");
  EXPECT_EQ(machine.Host().AuthExecuteWithPrivileges(Authorized(), "/usr/sbin/linked", {}, nullptr),
            kToolExecuteFailure);
  std::int32_t status = 0;
  EXPECT_EQ(machine.Host().WaitForAnyChild(status), -1);
  EXPECT_FALSE(std::filesystem::exists(machine.dir / "args"));
}

TEST_F(PrivilegedLaunch, FollowsTheMachinesStatuses) {
  // Each list is used up call by call: the first create answers 0, the second -60008.
  testing::WriteFile(machine.dir / "machine.json",
                     R"({"auth": {"create_status": [0, -60008, 0], "obtain_status": [-60006, 0],
                                  "execute_status": [-60005, 0]}})");
  sim::SimHost& host = machine.Host();
  AuthorizationRef auth = kNoHandle, refused = kNoHandle;
  EXPECT_EQ(host.AuthCreate(auth), 0);
  EXPECT_EQ(host.AuthCreate(refused), -60008);
  // A refused create leaves the caller's reference empty.
  EXPECT_EQ(refused, kNoHandle);
  EXPECT_EQ(host.AuthObtainRight(auth, 0), kAuthCanceled);
  // Turned away for want of the right, so it takes nothing from the execute list: -60005 is still
  // there for the first launch after the right is obtained.
  EXPECT_EQ(host.AuthExecuteWithPrivileges(auth, kTool, {}, nullptr), kAuthInvalidRef);
  EXPECT_EQ(host.AuthObtainRight(auth, 0), kAuthSuccess);
  EXPECT_EQ(host.AuthExecuteWithPrivileges(auth, kTool, {}, nullptr), kAuthDenied);
  EXPECT_EQ(host.AuthExecuteWithPrivileges(auth, kTool, {"exit", "0"}, nullptr), 0);
  std::int32_t status = -1;
  EXPECT_GT(host.WaitForAnyChild(status), 0);
  // Freeing ends the right too; the same reference launches nothing afterwards.
  host.AuthFree(auth, true);
  EXPECT_EQ(host.AuthExecuteWithPrivileges(auth, kTool, {}, nullptr), kAuthInvalidRef);
  const std::vector<std::string> expected{
      R"({"ev":"auth","call":"create","status":0})",
      R"({"ev":"auth","call":"create","status":-60008})",
      R"({"ev":"auth","call":"obtain","status":-60006})",
      R"({"ev":"exec","path":"/usr/sbin/tool","args":[],"status":-60002})",
      R"({"ev":"auth","call":"obtain","status":0})",
      R"({"ev":"exec","path":"/usr/sbin/tool","args":[],"status":-60005})",
      R"({"ev":"exec","path":"/usr/sbin/tool","args":["exit","0"],"status":0})"};
  const auto events = machine.Events();
  // Ten at least: the seven compared below, then one from the wait, the free at index 8 and the
  // refused launch at the end.
  ASSERT_GE(events.size(), expected.size() + 3);
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 7), expected);
  EXPECT_EQ(events[8], R"({"ev":"auth","call":"free","status":0})");
}

}  // namespace
}  // namespace qvn::sim
