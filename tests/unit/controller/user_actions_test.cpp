// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/login_item_scripts.h"
#include "tests/unit/controller/stub_controller.h"

namespace qvn::testing {
namespace {

// Presses the controller's buttons on a stubbed rig and compares what lands in its journal, in
// order, with the lines expected. Each test makes a controller from a fresh rig, sets the results
// its steps will give, then runs the action. startUpdate is run inside rig.Ends, which tells
// whether the call ended the process. Journal, toolkit and host belong to the rig, so a second
// press in the same test adds to what the first one left.
const std::string kRegistration =
    "script: " + LoginItemRegisterScript("/Applications/QVN Firmware Update.bnd");

// The controller waiting for the user: an update is pending and not started.
StubController& Waiting(StubRig& rig) {
  // The reference is to a controller obtained from the rig, so the rig has to outlive it.
  StubController& c = rig.Make();
  c.fbNeedsUpdate = true;
  return c;
}

// The rows follow the order of the steps: power, rights, boot target, registration, shutdown. A
// row that fails early proves by its short journal that no later step ran.
TEST(StartUpdate, StepsStopWhereTheyFailAndTheLastStepEndsTheProcess) {
  struct Row {
    const char* name;
    bool pluggedIn, rootAccess, bootmarkSucceeds;
    // Answers for the alerts that ask something; the rows with no quit question leave it empty.
    std::vector<std::int32_t> answers;
    ScriptResult registration;
    // The two differ when the user confirms quitting: the process ends, yet fbStartedUpdate stays
    // false.
    bool ends, started;
    std::vector<std::string> journal;
  };
  const std::string plugged = "call: VerifyPluggedIn", root = "call: GetRootAccess",
                    bootmark = "call: callBootmark without arguments",
                    shutdown = "call: DoVEShutDown";
  // Only kTrue is logged as 1; an object or no result is logged as 0, and the shutdown follows in
  // either case. A refused quit shows as "terminate: 0" and the sequence goes on to the
  // registration.
  const std::vector<Row> rows{
      {"no AC power",
       false,
       true,
       true,
       {},
       ScriptResult::kTrue,
       false,
       false,
       {plugged, "log: CommonUpdaterController::showDialog:2",
        "alert: Ensure that your computer is plugged into an AC power source before you start the "
        "update process. | "}},
      {"no administrator rights",
       true,
       false,
       true,
       {},
       ScriptResult::kTrue,
       false,
       false,
       {plugged, root}},
      {"success",
       true,
       true,
       true,
       {},
       ScriptResult::kTrue,
       true,
       true,
       {plugged, root, bootmark, kRegistration, "log: AddLogin item should be 0 = 1", shutdown,
        "terminate: 1"}},
      {"registration answers an object",
       true,
       true,
       true,
       {},
       ScriptResult::kObject,
       true,
       true,
       {plugged, root, bootmark, kRegistration, "log: AddLogin item should be 0 = 0", shutdown,
        "terminate: 1"}},
      {"registration fails",
       true,
       true,
       true,
       {},
       ScriptResult::kNone,
       true,
       true,
       {plugged, root, bootmark, kRegistration, "log: AddLogin item should be 0 = 0", shutdown,
        "terminate: 1"}},
      {"boot target failed, quit confirmed",
       true,
       true,
       false,
       {kAlertDefault},
       ScriptResult::kTrue,
       true,
       false,
       {plugged, root, bootmark, "log: CommonUpdaterController::showDialog:1",
        "alert: Are you sure you want to quit? | Your firmware will not be updated.",
        "terminate: 1"}},
      {"boot target failed, quit refused",
       true,
       true,
       false,
       {kAlertAlternate},
       ScriptResult::kTrue,
       true,
       true,
       {plugged, root, bootmark, "log: CommonUpdaterController::showDialog:1",
        "alert: Are you sure you want to quit? | Your firmware will not be updated.",
        "terminate: 0", kRegistration, "log: AddLogin item should be 0 = 1", shutdown,
        "terminate: 1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StubRig rig;
    rig.toolkit.AnswerAlerts(row.answers);
    // The host looks results up by the bare script text, so the 8 characters of "script: " are cut
    // off.
    rig.host.scriptResults[kRegistration.substr(8)] = row.registration;
    StubController& c = Waiting(rig);
    c.pluggedIn = row.pluggedIn;
    c.rootAccess = row.rootAccess;
    c.bootmarkSucceeds = row.bootmarkSucceeds;

    EXPECT_EQ(rig.Ends([&] { c.startUpdate(nullptr); }), row.ends);
    // Only lines with these prefixes are compared; other journal entries do not matter here.
    EXPECT_EQ(Lines(rig.journal, {"call: ", "log: ", "alert: ", "script: ", "terminate: "}),
              row.journal);
    EXPECT_EQ(c.fbStartedUpdate, row.started);
    EXPECT_TRUE(c.fbNeedsUpdate);
  }
}

// A failed power check must leave no state that blocks or shortens the next press: the check is
// called twice, but the one script runs in the second press alone.
TEST(StartUpdate, PressingAgainAfterAFailedPowerCheckRunsTheWholeSequence) {
  StubRig rig;
  StubController& c = Waiting(rig);
  c.pluggedIn = false;
  ASSERT_FALSE(rig.Ends([&] { c.startUpdate(nullptr); }));
  EXPECT_FALSE(c.fbStartedUpdate);
  c.pluggedIn = true;
  EXPECT_TRUE(rig.Ends([&] { c.startUpdate(nullptr); }));
  EXPECT_EQ(rig.journal.With("call: VerifyPluggedIn").size(), 2u);
  EXPECT_EQ(rig.host.scripts.size(), 1u);
  EXPECT_EQ(rig.toolkit.alerts.size(), 1u);  // dialog 2 only, no quit confirmation
  EXPECT_TRUE(c.fbStartedUpdate);
}

TEST(UserActions, PrintFitsThePageWidthAndKeepsTheSettingAboutShowsThePanel) {
  StubRig rig;
  StubController& c = rig.Make();
  c.print(nullptr);
  c.print(nullptr);
  EXPECT_EQ(rig.toolkit.printInfo.horizontalPagination, kFitPagination);
  EXPECT_EQ(rig.toolkit.instructions.printed, 2);
  EXPECT_EQ(rig.toolkit.instructions.printedPagination, kFitPagination);

  c.showAboutBox(nullptr);
  c.openURL("not a url");
  // "alert: " is among the prefixes so that an alert about the malformed address would show up as
  // an extra line.
  EXPECT_EQ(Lines(rig.journal, {"print: ", "about", "open-url: ", "alert: "}),
            (std::vector<std::string>{"print: 1", "print: 1", "about", "open-url: not a url"}));
}

}  // namespace
}  // namespace qvn::testing
