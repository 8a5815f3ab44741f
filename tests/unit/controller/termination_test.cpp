#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/unit/controller/stub_controller.h"

namespace qvn::testing {
namespace {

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
      {"pending, other button", true, false, kAlertOther, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StubRig rig;
    rig.toolkit.answers = {row.answer};
    StubController& c = rig.Make();
    c.fbNeedsUpdate = row.needsUpdate;
    c.fbStartedUpdate = row.started;

    EXPECT_EQ(rig.Ends([&] { c.cancel(nullptr); }), row.ends);
    EXPECT_EQ(rig.journal.With("terminate: "),
              std::vector<std::string>{row.ends ? "terminate: 1" : "terminate: 0"});
    ASSERT_EQ(rig.toolkit.alerts.size(), row.confirmation ? 1u : 0u);
    if (row.confirmation) {
      EXPECT_EQ(rig.toolkit.alerts[0].message, "Are you sure you want to quit?");
      EXPECT_EQ(rig.toolkit.alerts[0].alternateButton, "Cancel");
    }
  }
}

TEST(Termination, WillTerminateFreesTheAuthorizationAndGivesUpTheTexts) {
  for (const bool authorized : {true, false}) {
    SCOPED_TRACE(authorized ? "with authorization" : "without authorization");
    StubRig rig;
    StubController& c = rig.Make();
    if (authorized) {
      ASSERT_EQ(rig.host.AuthCreate(c.fAuthRef), 0);
    }
    c.fFirmwareFileName = "/fw";
    c.fProductName = "r41";
    c.fAppNameString = "updater";
    c.fAppVersString = "1.0";
    c.fCleanupString = "x";

    EXPECT_TRUE(rig.Ends([&] { c.cancel(nullptr); }));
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
