// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/unit/qvn/qvn_machine.h"

namespace qvn::testing {
namespace {

constexpr const char* kBootmark = "/usr/sbin/bootmark";

QVNUpdaterController& ReadyToStage(QvnRig& rig) {
  rig.host.files[kBootmark].executable = true;
  rig.host.childExits = {{100, 0}};
  QVNUpdaterController& c = rig.MakeLaunched();
  c.fQvnUtilFile = "/A/QvnFlasher.efi";
  c.fFirmwareFileName = "/A/r41.qvn";
  c.fbNeedsUpdate = true;
  c.GetRootAccess();
  return c;
}

// Whatever vector the caller passes, or none, the tool receives the same nine arguments.
TEST(StagingArguments, HandsTheToolExactlyNineArguments) {
  const ArgumentVector ignored{"-something", "else"};
  for (const ArgumentVector* given : {&ignored, static_cast<const ArgumentVector*>(nullptr)}) {
    QvnRig rig;
    QVNUpdaterController& c = ReadyToStage(rig);
    EXPECT_TRUE(c.callBootmark(given));
    ASSERT_EQ(rig.host.launches.size(), 1u);
    EXPECT_EQ(rig.host.launches[0].first, kBootmark);
    const ArgumentVector expected{
        "-mount",   "/",          "-firmware", "/A/QvnFlasher.efi",
        "-payload", "/A/r41.qvn", "-options",  "\"-wv -LoadApp efi-vorlix-payload0-data -restart\"",
        "--verbose"};
    EXPECT_EQ(rig.host.launches[0].second, expected);
    EXPECT_TRUE(rig.toolkit.alerts.empty());
    EXPECT_TRUE(c.fbNeedsUpdate);
  }
}

// Without the flasher or the payload the tool is never run; the update ends as a failed staging.
TEST(StagingArguments, MissingPathFailsLikeAFailedStaging) {
  for (const bool flasherMissing : {true, false}) {
    SCOPED_TRACE(flasherMissing ? "no flasher" : "no payload");
    QvnRig rig;
    QVNUpdaterController& c = ReadyToStage(rig);
    if (flasherMissing)
      c.fQvnUtilFile.reset();
    else
      c.fFirmwareFileName.reset();
    c.fGeneralError = 5;
    rig.host.consoleLog.clear();
    EXPECT_TRUE(rig.Ends([&] { c.callBootmark(nullptr); }));
    EXPECT_TRUE(rig.host.launches.empty());
    EXPECT_TRUE(rig.journal.With("exec: ").empty());
    EXPECT_EQ(rig.OwnLog(), std::vector<std::string>{std::string("Can't stage the update: no ") +
                                                     (flasherMissing ? "flasher" : "firmware") +
                                                     " path for bootmark"});
    EXPECT_EQ(rig.DialogCodes(), std::vector<DialogCode>{dialog::kBootmarkFailed})
        << "no quit confirmation";
    ASSERT_EQ(rig.toolkit.alerts.size(), 1u);
    EXPECT_TRUE(rig.toolkit.alerts[0].informative.ends_with("(internal error 28 : 0)."));
    EXPECT_FALSE(c.fbNeedsUpdate);
  }
}

// A payload the machine's firmware would refuse is treated as a damaged resource of the bundle:
// nothing is staged, and the missing-resources dialog says so with its resources line.
TEST(StagingArguments, APayloadWhoseSignatureIsRefusedIsNotStaged) {
  QvnRig rig;
  QVNUpdaterController& c = ReadyToStage(rig);
  rig.host.payloadProblems["/A/r41.qvn"] = "the signature does not match the payload";
  rig.host.consoleLog.clear();
  EXPECT_TRUE(rig.Ends([&] { EXPECT_FALSE(c.callBootmark(nullptr)); }));
  EXPECT_TRUE(rig.host.launches.empty());
  EXPECT_EQ(rig.OwnLog(), std::vector<std::string>{
                              "Can't stage the update: the signature does not match the payload"});
  EXPECT_EQ(rig.DialogCodes(), std::vector<DialogCode>{dialog::kMissingResources});
  ASSERT_EQ(rig.toolkit.alerts.size(), 1u);
  EXPECT_TRUE(rig.toolkit.alerts[0].informative.ends_with("(internal error:411)."));
  EXPECT_EQ(c.fGeneralError, 411);
  EXPECT_FALSE(c.fbNeedsUpdate);
}

}  // namespace
}  // namespace qvn::testing
