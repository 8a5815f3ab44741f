// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/exit_status.h"
#include "tests/unit/controller/stub_controller.h"

namespace qvn::testing {
namespace {

// Quits through cancel and follows what happens up to the end of the process. While an update is
// needed and not started, a confirmation is shown first and its Cancel button keeps the program
// running; in the other states it quits without asking. A quit that goes ahead frees the
// authorization and clears the controller's texts before the process ends. The toolkit's alert
// answers have to be queued before cancel is called.
TEST(Termination, QuitConfirmationOnlyWhileAnUpdateIsPendingAndNotStarted) {
  struct Row {
    const char* name;
    bool needsUpdate, started;
    std::int32_t answer;
    bool ends;
    bool confirmation;
  };
  const std::vector<Row> rows{
      {"nothing pending", false, false, 0, true, false},
      {"pending and started", true, true, 0, true, false},
      {"started without pending", false, true, 0, true, false},
      {"pending, default button", true, false, kAlertDefault, true, true},
      {"pending, Cancel", true, false, kAlertAlternate, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StubRig rig;
    // In the rows without a confirmation this answer stays unused.
    rig.toolkit.AnswerAlerts({row.answer});
    StubController& c = rig.Make();
    c.fbNeedsUpdate = row.needsUpdate;
    c.fbStartedUpdate = row.started;

    EXPECT_EQ(rig.Ends([&] { c.cancel(nullptr); }), row.ends);
    // The decision is journaled either way, so a refused quit leaves "terminate: 0" instead of no
    // line.
    EXPECT_EQ(rig.journal.With("terminate: "),
              std::vector<std::string>{row.ends ? "terminate: 1" : "terminate: 0"});
    // Asserted, because the checks below read the first alert.
    ASSERT_EQ(rig.toolkit.alerts.size(), row.confirmation ? 1u : 0u);
    if (row.confirmation) {
      EXPECT_EQ(rig.toolkit.alerts[0].message, "Are you sure you want to quit?");
      EXPECT_EQ(rig.toolkit.alerts[0].alternateButton, "Cancel");
    }
  }
}

// The quit confirmation shows OK and Cancel only: an answer for its other button is refused as
// a real toolkit refuses it, before the alert is answered and without the termination protocol.
TEST(Termination, AnAnswerForAButtonTheConfirmationDoesNotShowEndsTheRunWithStatus3) {
  StubRig rig;
  rig.toolkit.AnswerAlerts({kAlertOther});
  StubController& c = rig.Make();
  // Makes the confirmation appear; without a pending update the queued answer would not be used at
  // all.
  c.fbNeedsUpdate = true;

  ::testing::internal::CaptureStderr();
  // Not an exit status the test expects, so a cancel that returns normally fails the check below.
  int status = -1;
  try {
    c.cancel(nullptr);
  } catch (const ProcessEnded& end) {
    status = end.status;
  }
  // The message gives the answer's position in the queue, counted from 1, then its value.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "qvn-updater: QVN_ALERT_ANSWERS: answer 1 (-1) names the other button, which the "
            "alert does not show\n");
  EXPECT_EQ(status, kExitUnusableAutomation);
  EXPECT_TRUE(rig.toolkit.alerts.empty());
  EXPECT_TRUE(rig.journal.With("terminate: ").empty());
  EXPECT_TRUE(rig.journal.With("will-terminate").empty());
}

TEST(Termination, WillTerminateFreesTheAuthorizationAndGivesUpTheTexts) {
  for (const bool authorized : {true, false}) {
    SCOPED_TRACE(authorized ? "with authorization" : "without authorization");
    StubRig rig;
    StubController& c = rig.Make();
    // Taken from the host directly, because the stub's GetRootAccess by default only answers and
    // leaves fAuthRef without a handle.
    if (authorized) {
      ASSERT_EQ(rig.host.AuthCreate(c.fAuthRef), 0);
    }
    // Every text gets a value, so that one left uncleared shows up afterwards.
    c.fFirmwareFileName = "/fw";
    c.fProductName = "r41";
    c.fAppNameString = "updater";
    c.fAppVersString = "1.0";
    c.fCleanupString = "x";

    EXPECT_TRUE(rig.Ends([&] { c.cancel(nullptr); }));
    // Without a handle there must be no free call at all, not one that frees nothing.
    EXPECT_EQ(rig.journal.With("auth: free"), authorized
                                                  ? std::vector<std::string>{"auth: free destroy"}
                                                  : std::vector<std::string>{});
    EXPECT_EQ(c.fAuthRef, kNoHandle);
    EXPECT_TRUE(rig.host.openHandles.empty());
    EXPECT_FALSE(c.fFirmwareFileName || c.fProductName || c.fAppNameString || c.fAppVersString ||
                 c.fCleanupString);
  }
}

}  // namespace
}  // namespace qvn::testing
