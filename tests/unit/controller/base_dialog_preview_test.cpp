// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/controller/stub_controller.h"

namespace qvn::testing {
namespace {

// Runs the whole preview once and checks the codes logged, the alerts shown and the effects it
// must not have. The third answer goes to the quit confirmation and the eighth to the partition
// dialog; the last two alerts get the fallback.
TEST(BaseDialogPreview, ShowsTenAlertsInOrderEachGenericOneEndingInZero) {
  StubRig rig;
  // Whatever the quit confirmation and the partition dialog answer, the preview goes on.
  rig.toolkit.AnswerAlerts({1, 1, kAlertAlternate, 1, 1, 1, 1, kAlertAlternate});
  StubController& c = rig.Make();
  c.fAppNameString = "updater";
  c.fbNeedsUpdate = true;
  // Starts at a value other than zero, so the zeros expected in the texts and at the end show that
  // the preview resets it.
  c.fGeneralError = 7;

  ASSERT_FALSE(rig.Ends([&] { c.showAllDialogs(); }));

  // The code is what follows the last colon, so a line ending in "showDialog:26" gives 26; the
  // prefix has colons of its own.
  std::vector<DialogCode> codes;
  for (const std::string& line : rig.journal.With("log: CommonUpdaterController::showDialog:"))
    codes.push_back(std::stoi(line.substr(line.rfind(':') + 1)));
  using namespace dialog;
  // Thirteen codes make ten alerts, because kNoAlert shows nothing: it comes once near the start
  // and once after each of the two generic errors.
  EXPECT_EQ(codes, (std::vector<DialogCode>{kNoAlert, kNoACPower, kUnassigned4, kNoAlert,
                                            kQuitConfirmation, kNoUpdate, kRestartFailed, kOSTooOld,
                                            kWrongModel, kPartitionScheme, kUpdateInterrupted,
                                            kRegistryLookupFailed, kNoAlert}));

  const std::string generic = "An unexpected error occurred. Your firmware can not be updated.";
  std::vector<std::string> messages;
  for (const FakeAlert& alert : rig.toolkit.alerts) messages.push_back(alert.message);
  // Stops here on a wrong count, since the checks below read fixed positions up to 9.
  ASSERT_EQ(messages.size(), 10u);
  EXPECT_EQ(messages[1], generic);
  EXPECT_EQ(messages[2], "Are you sure you want to quit?");
  EXPECT_EQ(messages[3], "Your firmware doesn't require this update.");
  // This test sets no minimum system version, so its parts are all zero.
  EXPECT_EQ(messages[5],
            "You must first install Halcyra with a minimum of Halcyra 0.0.0 before the updater "
            "can be run.");
  EXPECT_EQ(messages[9], generic);
  EXPECT_TRUE(rig.toolkit.alerts[1].informative.ends_with("(internal error 4 : 0)."));
  EXPECT_TRUE(rig.toolkit.alerts[7].informative.ends_with("(internal error 26 : 0)."));
  EXPECT_TRUE(rig.toolkit.alerts[9].informative.ends_with("(internal error 0 : 0)."));
  EXPECT_EQ(rig.toolkit.openedURLs, std::vector<std::string>{kPartitionSchemeArticleURL});
  EXPECT_EQ(c.fGeneralError, 0);
  // The preview must not ask to terminate or touch the window, and it makes just one recorded call
  // of the host.
  EXPECT_EQ(Lines(rig.journal, {"terminate", "center", "show", "call: "}),
            std::vector<std::string>{"call: IsShutDownNeeded"});
}

}  // namespace
}  // namespace qvn::testing
