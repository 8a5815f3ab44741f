// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/unit/qvn/qvn_machine.h"

namespace qvn::testing {
namespace {

// Walks the controller through its dialog preview, a whole launch and its termination on the fake
// machine. The preview is checked by two parallel records: the codes sent through showDialog and
// the alerts that appeared. They differ in length because kNoAlert shows nothing and the
// up-to-date alert sends no code. The preview then goes on to load the firmware file, run the
// set-up and show the window.
TEST(QvnDialogPreview, ShowsEveryDialogInOrderThenTheWindow) {
  QvnRig rig;
  // Alerts 0 to 14 get the default button, so the sixteenth answer falls on the quit confirmation
  // at index 15. Adding or removing an earlier dialog means changing this count.
  std::vector<std::int32_t> answers(15, kAlertDefault);
  answers.push_back(kAlertAlternate);  // "Cancel" at the quit confirmation
  rig.toolkit.AnswerAlerts(std::move(answers));
  QVNUpdaterController& c = rig.MakeLaunched();
  EXPECT_FALSE(rig.Ends([&] { c.showAllDialogs(); }));

  using namespace dialog;
  const DialogCode generic[] = {kNoFirmwareFile,     kFirmwareNameNotQvn, kUnassigned13,
                                kFlasherMissing,     kUnassigned15,       kUnassigned16,
                                kVersionsUnreadable, kFirmwareUnreadable, kNoVersionPrefix,
                                kInvalidFileVersion, kNotQvnFile};
  std::vector<DialogCode> codes{kLastFlashError, kResetNeeded};
  // Each of these codes is followed by kNoAlert, which is logged but adds no alert.
  for (const DialogCode code : generic) codes.insert(codes.end(), {code, kNoAlert});
  codes.insert(codes.end(), {kNoAlert, kNoACPower, kUnassigned4, kNoAlert, kQuitConfirmation,
                             kNoUpdate, kRestartFailed, kOSTooOld, kWrongModel, kPartitionScheme,
                             kUpdateInterrupted, kRegistryLookupFailed, kNoAlert, kNoUpdate});
  EXPECT_EQ(rig.DialogCodes(), codes);

  const auto& alerts = rig.toolkit.alerts;
  // The 38 codes include 14 kNoAlert, which leaves 24 alerts; the up-to-date alert at index 23
  // makes 25.
  ASSERT_EQ(alerts.size(), 25u);
  EXPECT_EQ(alerts[0].informative, "Internal Error Info:0x0000000000000000:0");
  EXPECT_EQ(alerts[1].message, "Your QVN may need to be reset before it can be updated.");
  // The two alerts before the loop shift the generic ones to indices 2 to 12. Each one ends with
  // its own code.
  for (std::size_t i = 0; i < std::size(generic); ++i)
    EXPECT_TRUE(alerts[2 + i].informative.ends_with("(internal error " +
                                                    std::to_string(generic[i]) + " : 0)."))
        << alerts[2 + i].informative;
  EXPECT_EQ(alerts[15].message, "Are you sure you want to quit?");
  // The version reads "unknown" although the fake machine reports 1.23f17, because the current
  // version has not been set at this point.
  const std::string willNotUpdate =
      "The updater will not update over your current QVN version of unknown.";
  EXPECT_EQ(alerts[16].message, willNotUpdate);
  EXPECT_EQ(alerts[23].message,
            "Your computer's QVN firmware is up-to-date with version 1.0 of the updater.");
  EXPECT_EQ(alerts[24].message, willNotUpdate);
  EXPECT_NE(std::find(rig.host.consoleLog.begin(), rig.host.consoleLog.end(), "line 0 0x0"),
            rig.host.consoleLog.end());

  // Then the firmware file, the set-up and the window.
  EXPECT_EQ(c.fMachineType, kMachine41);
  EXPECT_EQ(c.fFirmwareFileName, kPayload41);
  EXPECT_EQ(c.fQvnUtilFile, kFlasher);
  EXPECT_FALSE(rig.toolkit.instructions.text.empty());
  EXPECT_EQ(c.fGeneralError, 0);
  // The window is centered before it is shown, and nothing is journaled after that.
  const std::vector<std::string> tail(rig.journal.lines.end() - 2, rig.journal.lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"center", "show"}));
  EXPECT_EQ(rig.toolkit.app.terminateRequests, 0);
}

TEST(QvnController, LaunchRemovesTheRelaunchAgentFirst) {
  QvnRig rig;
  // Uses Make and not MakeLaunched, since the launch itself runs here.
  QVNUpdaterController& c = rig.Make();
  EXPECT_FALSE(rig.Ends([&] { c.applicationDidFinishLaunching(Notification{}); }));
  ASSERT_FALSE(rig.journal.lines.empty());
  // Index 0 pins the order: the agent is removed before any other journaled action.
  EXPECT_EQ(rig.journal.lines[0], std::string("remove: ") + kRelaunchAgentPath);
  EXPECT_TRUE(rig.toolkit.window.shown) << "1.23f17 on board 41 is offered the update";
  EXPECT_TRUE(c.fbNeedsUpdate);
}

TEST(QvnController, TerminationGivesUpEveryText) {
  QvnRig rig;
  QVNUpdaterController& c = rig.MakeLaunched();
  // Every field gets a value first, otherwise the checks below would pass without any clearing.
  c.fEPMFile = c.fQvnUtilFile = c.fFlasherBaseFile = c.fFlasherUpdateFile = "x";
  c.fFileVersionString = c.fCurrentVersionString = "1.23f20";
  c.fSlaveQVNVersions = std::vector<std::string>{"1.23f17"};
  c.fFirmwareFileName = kPayload41;
  c.applicationWillTerminate(Notification{});
  // These test whether a value is present, so a field set to an empty string would fail as well.
  EXPECT_FALSE(c.fEPMFile || c.fQvnUtilFile || c.fFlasherBaseFile || c.fFlasherUpdateFile ||
               c.fFileVersionString || c.fCurrentVersionString || c.fSlaveQVNVersions);
  EXPECT_FALSE(c.fFirmwareFileName) << "the shared handler runs too";
}

}  // namespace
}  // namespace qvn::testing
