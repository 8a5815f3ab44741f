// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/controller/recording_controller.h"

namespace qvn::testing {
namespace {

// Runs the controller's GetRootAccess, CallAEWP and WaitForCompletion against a fake host whose
// statuses are set beforehand, then compares the answer, the console log and the journal of host
// calls. Authorization comes first: the CallAEWP tests call GetRootAccess before they launch a
// tool. A launch that is waited for ends in the same decoding of the wait status word that the
// WaitForCompletion test checks alone. Each table row builds its own rig, so no handle, log line
// or queued status passes from one row to the next.
constexpr std::uint32_t kPromptFlags = kAuthFlagInteractionAllowed | kAuthFlagExtendRights;

// create and obtain are the statuses the host returns, and authCalls is the complete list of
// "auth: " journal lines expected in return. When create fails, obtain is not reached and its
// value plays no part.
struct AuthCase {
  const char* name;
  std::int32_t create, obtain;
  bool answer;
  std::vector<std::string> log;
  std::vector<std::string> authCalls;
};

TEST(GetRootAccess, KeepsTheHandleOnlyWhenTheRightIsGranted) {
  const std::string obtain = "auth: obtain ";
  // Built from the constant, so the expected journal line follows the flags if their values
  // change.
  const std::string flags = " flags " + std::to_string(kPromptFlags);
  // A cancelled or denied prompt logs only the closing line, while another failure also logs its
  // status as unsigned 32-bit hex: -60008 is 0x100000000 - 0xea68 = 0xffff1598. Once creation has
  // succeeded, a failing obtain must be followed by a free; when creation itself fails there is
  // nothing to free, so the list ends with the create line.
  const AuthCase cases[] = {
      {"granted", 0, 0, true, {"GetRootAccess success"}, {"auth: create 0", obtain + "0" + flags}},
      {"prompt cancelled",
       0,
       kAuthCanceled,
       false,
       {"GetRootAccess Failed"},
       {"auth: create 0", obtain + "-60006" + flags, "auth: free destroy"}},
      {"right denied",
       0,
       kAuthDenied,
       false,
       {"GetRootAccess Failed"},
       {"auth: create 0", obtain + "-60005" + flags, "auth: free destroy"}},
      {"other failure",
       0,
       -60008,
       false,
       {"Error returned calling AuthObtainRight 0xffff1598", "GetRootAccess Failed"},
       {"auth: create 0", obtain + "-60008" + flags, "auth: free destroy"}},
      {"creation fails",
       -60001,
       0,
       false,
       {"Error returned calling AuthCreate 0xffff159f", "GetRootAccess Failed"},
       {"auth: create -60001"}},
  };
  for (const AuthCase& row : cases) {
    SCOPED_TRACE(row.name);
    RecordingRig rig;
    rig.host.authCreateStatuses = {row.create};
    rig.host.authObtainStatuses = {row.obtain};
    RecordingController& c = rig.Make();
    EXPECT_EQ(c.GetRootAccess(), row.answer);
    EXPECT_EQ(rig.host.consoleLog, row.log);
    // The whole list is compared, so a missing free, a second prompt or a changed order fails the
    // row.
    EXPECT_EQ(rig.journal.With("auth: "), row.authCalls);
    EXPECT_EQ(c.fAuthRef != kNoHandle, row.answer);
    // Checked as well as the field: clearing fAuthRef without freeing the handle would pass the
    // line above but leave one handle open on the host.
    EXPECT_EQ(rig.host.openHandles.size(), row.answer ? 1u : 0u);
  }
}

TEST(GetRootAccess, ReusesAGrantedHandleAndRetriesAfterAFailure) {
  RecordingRig rig;
  // The statuses are used up in order, the first prompt being cancelled and the second granted.
  rig.host.authObtainStatuses = {kAuthCanceled, 0};
  RecordingController& c = rig.Make();
  EXPECT_FALSE(c.GetRootAccess());
  EXPECT_TRUE(c.GetRootAccess()) << "a cancelled prompt is asked again";
  const AuthorizationRef granted = c.fAuthRef;
  EXPECT_TRUE(c.GetRootAccess());
  EXPECT_EQ(c.fAuthRef, granted);
  // Three calls but two prompts: the third finds the granted handle, although it logs its success
  // again.
  EXPECT_EQ(rig.journal.With("auth: obtain").size(), 2u) << "no prompt once granted";
  EXPECT_EQ(rig.host.consoleLog,
            (std::vector<std::string>{"GetRootAccess Failed", "GetRootAccess success",
                                      "GetRootAccess success"}));
}

constexpr const char* kTool = "/usr/sbin/tool";

// launchStatus is what the host answers to the launch, and status is what the caller should find
// in the out parameter. Each entry of exits pairs a process id with a raw wait status word, not
// with an exit code.
struct RunCase {
  const char* name;
  std::optional<FakeFile> tool;  // absent: no file at kTool
  std::int32_t launchStatus;
  ArgumentVector args;
  bool wait;
  std::deque<FakeChildExit> exits;
  bool answer;
  std::int32_t status;
  std::vector<std::string> log;
  bool launched;
};

TEST(CallAEWP, ReportsEachOutcome) {
  const FakeFile executable{{}, true};
  const FakeFile plain{{}, false};
  // The exit code sits in the second byte of the word, so 0x100 gives status 1. In 0x89 the low
  // seven bits are signal 9 and 0x80 is the core flag; the status is then 0 although the answer is
  // false, so a caller can't judge by the status alone. The row that is launched but not waited
  // for has a failing exit queued and still answers true, because that word is not read.
  const RunCase cases[] = {
      {"no file",
       std::nullopt,
       0,
       {},
       true,
       {{100, 0}},
       false,
       0,
       {"An error occurred, the tool /usr/sbin/tool can not be found."},
       false},
      {"not executable",
       plain,
       0,
       {"a"},
       false,
       {},
       false,
       0,
       {"An error occurred, the tool /usr/sbin/tool does not have execute privileges."},
       false},
      {"launch fails with two arguments",
       executable,
       5,
       {"a", "b c"},
       true,
       {},
       false,
       5,
       {"args[0] = 'a'", "args[1] = 'b c'",
        "Error 5 returned from AuthExecuteWithPrivileges while calling /usr/sbin/tool."},
       false},
      {"launch fails without arguments",
       executable,
       -60031,
       {},
       true,
       {},
       false,
       -60031,
       {"No args!",
        "Error -60031 returned from AuthExecuteWithPrivileges while calling /usr/sbin/tool."},
       false},
      {"launched, not waited for", executable, 0, {"-x"}, false, {{100, 0x100}}, true, 0, {}, true},
      {"exits with 0",
       executable,
       0,
       {},
       true,
       {{100, 0}},
       true,
       0,
       {"pid 0x64, status 0x0", "NORMAL EXIT 0x0"},
       true},
      {"exits with 1",
       executable,
       0,
       {},
       true,
       {{100, 0x100}},
       false,
       1,
       {"pid 0x64, status 0x100", "NORMAL EXIT 0x1",
        "An error 0x1 was returned from /usr/sbin/tool."},
       true},
      {"ended by a signal",
       executable,
       0,
       {},
       true,
       {{100, 0x89}},
       false,
       0,
       {"pid 0x64, status 0x89", "Exited due to signal 0x9, COREDUMP?=0x80",
        "An error 0x0 was returned from /usr/sbin/tool."},
       true},
  };
  for (const RunCase& row : cases) {
    SCOPED_TRACE(row.name);
    RecordingRig rig;
    if (row.tool) rig.host.files[kTool] = *row.tool;
    rig.host.authExecuteStatuses = {row.launchStatus};
    rig.host.childExits = row.exits;
    RecordingController& c = rig.Make();
    ASSERT_TRUE(c.GetRootAccess());
    // GetRootAccess has logged its own success line, which would otherwise stand in front of the
    // lines each row expects.
    rig.host.consoleLog.clear();
    // No row expects 99, so the rows that expect 0 prove that the status is written even when the
    // tool is missing or can't be executed.
    std::int32_t status = 99;
    EXPECT_EQ(c.CallAEWP(kTool, row.args, nullptr, row.wait, &status), row.answer);
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(rig.host.consoleLog, row.log);
    // Holds launches that succeeded, unlike the "exec: " journal lines below, which also count the
    // ones the host refused.
    EXPECT_EQ(rig.host.launches.size(), row.launched ? 1u : 0u);
    if (row.launched) {
      EXPECT_EQ(rig.host.launches[0].second, row.args);
    }
    // Nothing may be waited for after a failed launch, even when the caller asked to wait.
    EXPECT_EQ(rig.journal.With("wait: ").size(), row.wait && row.launched ? 1u : 0u);
    // The file checks come before the launch: a missing or non-executable tool never gets as far
    // as an exec call.
    EXPECT_EQ(rig.journal.With("exec: ").size(), row.tool && row.tool->executable ? 1u : 0u);
    // Failures are reported through the log and the result; showing a dialog is not part of this
    // method.
    EXPECT_TRUE(c.dialogs.empty());
  }
}

TEST(CallAEWP, NeedsNoPlaceForTheStatus) {
  RecordingRig rig;
  rig.host.files[kTool] = {{}, true};
  // A failing launch is chosen because it has a status to hand out, here 3, while the caller
  // passes null for its place.
  rig.host.authExecuteStatuses = {3};
  RecordingController& c = rig.Make();
  ASSERT_TRUE(c.GetRootAccess());
  EXPECT_FALSE(c.CallAEWP(kTool, {"now"}, nullptr, false, nullptr));
  // Only the last line is compared, since the root access and the argument are logged before it.
  EXPECT_EQ(rig.host.consoleLog.back(),
            "Error 3 returned from AuthExecuteWithPrivileges while calling /usr/sbin/tool.");
}

// status is the value expected in the caller's variable after the call, also when the wait fails.
struct WaitCase {
  const char* name;
  std::optional<std::int32_t> word;  // absent: the wait fails
  bool answer;
  std::int32_t status;
  std::vector<std::string> log;
};

TEST(WaitForCompletion, DecodesTheWaitStatusWord) {
  // A low byte of 0 means a normal exit with the code in the next byte: 0x300 gives 3 and 0xff00
  // gives 255. A low byte of 0x7f means stopped, and 0x117f gives 0x11; 0x137f has the same low
  // byte but logs no STOPPED line, though its status is still 0x13. Other low bytes name a signal,
  // plus 0x80 for a core image, and leave the status 0. Only exit code 0 answers true.
  const WaitCase cases[] = {
      {"exit 0", 0, true, 0, {"pid 0x64, status 0x0", "NORMAL EXIT 0x0"}},
      {"exit 3", 0x300, false, 3, {"pid 0x64, status 0x300", "NORMAL EXIT 0x3"}},
      {"exit 255", 0xff00, false, 255, {"pid 0x64, status 0xff00", "NORMAL EXIT 0xff"}},
      {"stopped", 0x117f, false, 0x11, {"pid 0x64, status 0x117f", "STOPPED 0x11"}},
      {"continued", 0x137f, false, 0x13, {"pid 0x64, status 0x137f"}},
      {"signal",
       0xf,
       false,
       0,
       {"pid 0x64, status 0xf", "Exited due to signal 0xf, COREDUMP?=0x0"}},
      {"signal with core image",
       0x8b,
       false,
       0,
       {"pid 0x64, status 0x8b", "Exited due to signal 0xb, COREDUMP?=0x80"}},
      {"failed wait", std::nullopt, false, 0, {"pid 0xffffffff, status 0x0"}},
  };
  for (const WaitCase& row : cases) {
    SCOPED_TRACE(row.name);
    RecordingRig rig;
    // With no exit queued the fake wait fails, which shows in the log as process id 0xffffffff,
    // that is -1.
    if (row.word) rig.host.childExits = {{100, *row.word}};
    RecordingController& c = rig.Make();
    // A value no row expects, so a status left unwritten is noticed in every row.
    std::int32_t status = 42;
    EXPECT_EQ(c.WaitForCompletion(status), row.answer);
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(rig.host.consoleLog, row.log);
  }
}

}  // namespace
}  // namespace qvn::testing
