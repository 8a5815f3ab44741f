// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controller/login_item_scripts.h"
#include "tests/unit/controller/stub_controller.h"

namespace qvn::testing {
namespace {

constexpr const char* kBootmark = "/usr/sbin/bootmark";
constexpr const char* kItem = "QVN Firmware Update";  // the name the bundle is registered under
constexpr const char* kStaged = "An update is staged: it will be written at the next restart.";

// A machine whose login items hold the bundle's, and whose boot target is set or not.
struct StagedRig : StubRig {
  StubController& Launch(bool bootTargetSet) {
    host.loginItems = {kItem};
    host.bootTargetSet = bootTargetSet;
    host.files["/fw/r41.qvn"] = {};
    host.files[kBootmark] = {{}, true};
    StubController& c = Make();
    c.firmwareFile = "/fw/r41.qvn";
    c.updateNeeded = true;
    EXPECT_FALSE(Ends([&] { c.applicationDidFinishLaunching({}); }));
    return c;
  }
};

// After a real restart the boot has cleared the boot target: the login item is the relaunch's and
// goes at once, and the window is as it always was.
TEST(StagedUpdate, OnlyABootTargetWithTheLoginItemIsAStagedUpdate) {
  for (const bool bootTargetSet : {false, true}) {
    SCOPED_TRACE(bootTargetSet);
    StagedRig rig;
    rig.Launch(bootTargetSet);
    const bool staged = bootTargetSet;
    EXPECT_EQ(rig.host.loginItems.size(), staged ? 1u : 0u);
    EXPECT_EQ(rig.toolkit.stagedStatus,
              staged ? std::optional<std::string>(kStaged) : std::nullopt);
    EXPECT_EQ(rig.toolkit.withdrawOffered, staged);
    // The status line is set before the window is shown.
    std::vector<std::string> expected{"center", "show"};
    if (staged)
      expected.insert(expected.begin(), std::string("staged-status: ") + kStaged + " [withdraw]");
    EXPECT_EQ(Lines(rig.journal, {"staged-status: ", "center", "show"}), expected);
  }
}

TEST(StagedUpdate, ABootTargetWithoutTheLoginItemIsNotOurs) {
  StagedRig rig;
  rig.host.bootTargetSet = true;
  rig.host.files[kBootmark] = {{}, true};
  StubController& c = rig.Make();
  c.updateNeeded = true;
  c.firmwareFile = "/fw/r41.qvn";
  rig.host.files["/fw/r41.qvn"] = {};
  ASSERT_FALSE(rig.Ends([&] { c.applicationDidFinishLaunching({}); }));
  EXPECT_FALSE(rig.toolkit.stagedStatus);
}

struct WithdrawCase {
  const char* name;
  bool rootAccess;
  std::int32_t clearExitWord;  // how bootmark -clear ends
  bool cleared;
  const char* status;
};

// Both go or both stay, as when the restart is refused.
TEST(StagedUpdate, WithdrawingClearsTheBootTargetThenTheLoginItem) {
  const WithdrawCase cases[] = {
      {"withdrawn", true, 0, true,
       "The staged update was withdrawn: nothing will be written at the next restart."},
      {"rights refused", false, 0, false,
       "The update stays staged: administrator rights are needed to withdraw it."},
      {"clearing fails", true, 0x100, false,
       "The staged update could not be withdrawn: it will run at the next restart."},
  };
  for (const WithdrawCase& row : cases) {
    SCOPED_TRACE(row.name);
    StagedRig rig;
    StubController& c = rig.Launch(true);
    c.hostRootAccess = true;
    if (!row.rootAccess) rig.host.authObtainStatuses = {kAuthCanceled};
    rig.host.childExits = {{200, row.clearExitWord}};
    ASSERT_FALSE(rig.Ends([&] { c.withdrawUpdate(&c); }));

    const std::vector<std::pair<std::string, ArgumentVector>> clearing{{kBootmark, {"-clear"}}};
    EXPECT_EQ(rig.host.launches, row.rootAccess ? clearing : decltype(clearing){});
    EXPECT_EQ(rig.host.loginItems.empty(), row.cleared);
    EXPECT_EQ(rig.toolkit.stagedStatus, row.status);
    EXPECT_EQ(rig.toolkit.withdrawOffered, !row.cleared)
        << "a withdrawal that failed may be retried";
    EXPECT_TRUE(rig.toolkit.alerts.empty());
  }
}

TEST(StagedUpdate, WithdrawingWhenNothingIsStagedDoesNothing) {
  StagedRig rig;
  StubController& c = rig.Launch(false);
  const std::size_t before = rig.journal.lines.size();
  ASSERT_FALSE(rig.Ends([&] { c.withdrawUpdate(&c); }));
  EXPECT_EQ(rig.journal.lines.size(), before);
  EXPECT_TRUE(rig.host.launches.empty());
}

// The staging's login item was kept at launch; a restart from the window registers no second one.
TEST(StagedUpdate, RestartingAStagedUpdateKeepsOneLoginItem) {
  for (const bool withdrawnFirst : {false, true}) {
    SCOPED_TRACE(withdrawnFirst);
    StagedRig rig;
    StubController& c = rig.Launch(true);
    rig.host.childExits = {{200, 0}};
    c.hostRootAccess = true;
    if (withdrawnFirst) c.withdrawUpdate(&c);
    rig.Ends([&] { c.startUpdate(&c); });
    EXPECT_EQ(rig.host.loginItems, std::vector<std::string>{kItem});
  }
}

}  // namespace
}  // namespace qvn::testing
