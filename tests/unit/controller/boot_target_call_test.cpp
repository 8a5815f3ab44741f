// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/unit/controller/recording_controller.h"

namespace qvn::testing {
namespace {

// Checks what callBootmark does after one attempt to run the bootmark tool: go on with the update
// staged, or show a dialog and end the application. A table row scripts the fake host's files,
// launch status and exit word, then makes the controller, gets root access and runs the call
// inside rig.Ends, which reports whether the application ended. The dialogs, log lines, recorded
// launches and controller flags are then compared with the row. A second test overrides the runner
// CallAEWP to give a mix of answer and status that the table does not cover.
constexpr const char* kBootmark = "/usr/sbin/bootmark";

struct BootmarkCase {
  const char* name;
  bool withArguments;
  bool updatePending;
  std::int32_t quitAnswer;  // the quit confirmation's result, when it is asked
  bool toolPresent;
  // A status other than 0 means that the tool never started: -60031 becomes the detail code of the
  // dialog and is logged as the same 32 bits in hex, 0xffff1581.
  std::int32_t launchStatus;
  // The exit code sits in bits 8 to 15, so 0x300 is reported as 3. A tool ended by signal 9 leaves
  // 0x9, whose exit code bits are 0: the dialog shows 0, yet the run still counts as failed.
  std::int32_t exitWord;
  bool ends;
  std::vector<ShownDialog> dialogs;
  std::vector<std::string> ownLog;  // the lines of the call itself, without the runner's
  // No value means that no launch may be recorded. An empty vector is different: the tool was
  // launched without arguments, which happens when the user declines to quit after the null
  // argument dialog.
  std::optional<ArgumentVector> launched;
  bool needsUpdateAfter;
};

// A null argument pointer leads to its own dialog first. With nothing pending the application then
// ends; with an update pending the quit confirmation decides, and an answer of 0 lets the call
// carry on to a launch with an empty list.
TEST(CallBootmark, StagesOrEndsTheApplication) {
  const ArgumentVector args{"-mount", "/", "-options", "a b"};
  const std::string nullArgs = "passed null args to callBootmark";
  const BootmarkCase cases[] = {
      {"tool exits with 0", true, true, 1, true, 0, 0, false, {}, {}, args, true},
      {"tool exits with 3",
       true,
       true,
       1,
       true,
       0,
       0x300,
       true,
       {{dialog::kBootmarkFailed, 3}},
       {"bResult 0x0 Status 0x3 returned from CallAEWP bootmark"},
       args,
       false},
      {"tool ended by a signal",
       true,
       true,
       1,
       true,
       0,
       0x9,
       true,
       {{dialog::kBootmarkFailed, 0}},
       {"bResult 0x0 Status 0x0 returned from CallAEWP bootmark"},
       args,
       false},
      {"no tool",
       true,
       true,
       1,
       false,
       0,
       0,
       true,
       {{dialog::kBootmarkFailed, 0}},
       {"bResult 0x0 Status 0x0 returned from CallAEWP bootmark"},
       std::nullopt,
       false},
      {"launch fails",
       true,
       true,
       1,
       true,
       -60031,
       0,
       true,
       {{dialog::kBootmarkFailed, -60031}},
       {"bResult 0x0 Status 0xffff1581 returned from CallAEWP bootmark"},
       std::nullopt,
       false},
      {"no arguments, nothing pending",
       false,
       false,
       1,
       true,
       0,
       0,
       true,
       {{dialog::kNoBootmarkArguments, 5}},
       {nullArgs},
       std::nullopt,
       false},
      {"no arguments, quit confirmed",
       false,
       true,
       1,
       true,
       0,
       0,
       true,
       {{dialog::kNoBootmarkArguments, 5}, {dialog::kQuitConfirmation, 5}},
       {nullArgs},
       std::nullopt,
       true},
      {"no arguments, user stays",
       false,
       true,
       0,
       true,
       0,
       0,
       false,
       {{dialog::kNoBootmarkArguments, 5}, {dialog::kQuitConfirmation, 5}},
       {nullArgs},
       ArgumentVector{},
       true},
  };
  for (const BootmarkCase& row : cases) {
    SCOPED_TRACE(row.name);
    RecordingRig rig;
    // Without this entry the launch is not even tried: the "no tool" row has a launch status of 0
    // and still expects no launch.
    if (row.toolPresent) rig.host.files[kBootmark] = {{}, true};
    rig.host.authExecuteStatuses = {row.launchStatus};
    rig.host.childExits = {{100, row.exitWord}};
    RecordingController& c = rig.Make();
    ASSERT_TRUE(c.GetRootAccess());
    c.answers[dialog::kQuitConfirmation] = row.quitAnswer;
    c.fbNeedsUpdate = row.updatePending;
    // A marker value: the null argument and quit dialogs must show this 5 unchanged, while a
    // failed run replaces it with its own status.
    c.fGeneralError = 5;
    bool answer = false;
    EXPECT_EQ(rig.Ends([&] { answer = c.callBootmark(row.withArguments ? &args : nullptr); }),
              row.ends);
    // When the application ends, the call's return value has no meaning and answer may still hold
    // its initial false, so it is checked only for calls that come back.
    if (!row.ends) {
      EXPECT_TRUE(answer);
    }
    EXPECT_EQ(c.dialogs, row.dialogs);
    std::vector<std::string> ownLog;
    // Getting root access and the runner may log lines too; the two prefixes pick out those that
    // callBootmark writes itself.
    for (const std::string& line : rig.host.consoleLog)
      if (line.starts_with("bResult") || line.starts_with("passed")) ownLog.push_back(line);
    EXPECT_EQ(ownLog, row.ownLog);
    if (row.launched) {
      ASSERT_EQ(rig.host.launches.size(), 1u);
      EXPECT_EQ(rig.host.launches[0].first, kBootmark);
      EXPECT_EQ(rig.host.launches[0].second, *row.launched);
    } else {
      EXPECT_TRUE(rig.host.launches.empty());
    }
    EXPECT_EQ(c.fbNeedsUpdate, row.needsUpdateAfter) << "a failed staging leaves nothing pending";
    if (row.dialogs.empty() || row.dialogs[0].code == dialog::kNoBootmarkArguments) {
      EXPECT_EQ(c.fGeneralError, 5) << "only a failed run sets the detail code";
    }
  }
}

// A runner that reports a launch with a status other than 0 still counts as a failed staging.
class NonZeroStatusController : public RecordingController {
 public:
  using RecordingController::RecordingController;
  // Ignores its arguments and launches nothing, so the test needs no root access and no tool file.
  bool CallAEWP(const std::string&, const ArgumentVector&, HostPipe**, bool,
                std::int32_t* Status) override {
    *Status = 4;
    return true;
  }
};

TEST(CallBootmark, AYesWithAStatusTakesTheFailurePath) {
  RecordingRig<NonZeroStatusController> rig;
  NonZeroStatusController& c = rig.Make();
  // Empty but not null, so the call goes past the null argument check and reaches the runner.
  const ArgumentVector args;
  EXPECT_TRUE(rig.Ends([&] { c.callBootmark(&args); }));
  EXPECT_EQ(rig.host.consoleLog,
            std::vector<std::string>{"bResult 0x1 Status 0x4 returned from CallAEWP bootmark"});
  EXPECT_EQ(c.dialogs, (std::vector<ShownDialog>{{dialog::kBootmarkFailed, 4}}));
}

}  // namespace
}  // namespace qvn::testing
