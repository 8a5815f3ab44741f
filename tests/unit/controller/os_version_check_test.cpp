// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/controller/recording_controller.h"

namespace qvn::testing {
namespace {

using Record = std::map<std::string, std::string>;

// One version text and whether it meets the minimum of 10.5.7. Numbers that the scan does not
// reach count as 0, which is why "10.5" is compared as 10.5.0 and fails, while "10.6" passes on
// its minor number alone.
struct VersionCase {
  const char* version;
  bool passes;
};

// The version text is scanned as "%d.%d.%d" and compared with 10.5.7 number by number.
TEST(HasMinOSVersion, ComparesTheScannedVersionWithTheMinimum) {
  // The malformed rows follow from where the scan stops. "v10.5.7" gives no number at all and is
  // compared as 0.0.0, and "10.-5.7" is read with a minor of -5, which is below 5. 4294967305 is 2
  // to the power of 32 plus 9, so wrapping would turn it into 9 and make the row fail.
  const VersionCase cases[] = {
      {"10.5.7", true},
      {"10.5.8", true},
      {"10.5.6", false},
      {"10.5", false},     // 10.5.0
      {"10.6", true},      // the release is compared only when major and minor are equal
      {"10.4.11", false},  // minor decides before release
      {"11.0", true},
      {"9.9.9", false},
      {"10.5.7.1", true},  // the rest is ignored
      {"10.5.7abc", true},
      {"10.05.07", true},
      {" 10. 5.\t7", true},  // white space before each number is skipped
      {"+10.+5.+7", true},
      {"10 .5.7", false},  // the full stop must follow at once: 10.0.0
      {"10.5.x", false},   // scanning stops: 10.5.0
      {"10..5.7", false},  // 10.0.0
      {"10.-5.7", false},
      {"10.5.-7", false},
      {"v10.5.7", false},
      {"", false},
      {"-", false},
      {"4294967305.5.7", true},    // held at the 32-bit limit, not wrapped round to 9
      {"-4294967306.5.7", false},  // held at the lower limit
      {"10.5.99999999999999999999999", true},
  };
  for (const VersionCase& row : cases) {
    SCOPED_TRACE(std::string("'") + row.version + "'");
    RecordingRig rig;
    rig.host.versionRecord = Record{{"ProductVersion", row.version}, {"ProductBuildVersion", "9L"}};
    RecordingController& c = rig.Make();
    EXPECT_EQ(c.HasMinOSVersion(), row.passes);
    // The line holds the text as found in the record, not the scanned numbers, and is written
    // whether the check passes or not.
    EXPECT_EQ(rig.host.consoleLog,
              std::vector<std::string>{std::string("OS version is ") + row.version + " build 9L."});
    std::vector<ShownDialog> expected;
    if (!row.passes) expected.push_back({dialog::kOSTooOld, 0});
    EXPECT_EQ(c.dialogs, expected);
    // The minimum is stored in these fields on success as well as on failure, so they can be
    // checked in all rows.
    EXPECT_EQ(c.fMinOSMaj, 10);
    EXPECT_EQ(c.fMinOSMin, 5);
    EXPECT_EQ(c.fMinOSRelease, 7);
  }
}

// A missing version is treated as empty text, scanned as 0.0.0 and refused. The last row fails
// because 10.4 is below 10.5, not because its build is missing: an absent build only leaves a gap
// in the log line.
TEST(HasMinOSVersion, AnUnreadableOrIncompleteRecordFailsWithTheMinimumShown) {
  struct Case {
    const char* name;
    std::optional<Record> record;
    std::string log;
  } const cases[] = {
      {"no record", std::nullopt, "No halcyra-release"},
      {"no ProductVersion", Record{{"ProductBuildVersion", "9L31a"}},
       "OS version is  build 9L31a."},
      {"no ProductBuildVersion", Record{{"ProductVersion", "10.4"}}, "OS version is 10.4 build ."},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    RecordingRig rig;
    // No value stands for a record that can't be read, which gives its own log line in place of
    // the version line.
    rig.host.versionRecord = row.record;
    RecordingController& c = rig.Make();
    EXPECT_FALSE(c.HasMinOSVersion());
    EXPECT_EQ(rig.host.consoleLog, std::vector<std::string>{row.log});
    EXPECT_EQ(c.dialogs, (std::vector<ShownDialog>{{dialog::kOSTooOld, 0}}));
    EXPECT_EQ(c.fMinOSMaj, 10);
    EXPECT_EQ(c.fMinOSMin, 5);
    EXPECT_EQ(c.fMinOSRelease, 7);
  }
}

TEST(HasMinOSVersionOf, ComparesWithTheMinimumItIsGiven) {
  RecordingRig rig;
  rig.host.versionRecord = Record{{"ProductVersion", "10.4.11"}, {"ProductBuildVersion", "8S"}};
  RecordingController& c = rig.Make();
  // Equal versions pass, since the minimum itself is allowed.
  EXPECT_TRUE(c.HasMinOSVersionOf(10, 4, 11));
  EXPECT_FALSE(c.HasMinOSVersionOf(10, 4, 12));
  // The major number decides first: 10 is above -1, so the two 99s are never compared.
  EXPECT_TRUE(c.HasMinOSVersionOf(-1, 99, 99));
  EXPECT_TRUE(c.dialogs.empty()) << "only HasMinOSVersion shows the dialog";
  EXPECT_EQ(rig.host.consoleLog.size(), 3u) << "one version line per call";
}

// A chain whose board check records its calls and answers as a test sets it.
class ChainController : public RecordingController {
 public:
  using RecordingController::RecordingController;
  bool boardAnswer = true;
  int boardChecks = 0;
  // Replaces the real board check, so a count of 0 proves that the chain stopped earlier, and no
  // board data has to be set up on the host.
  bool IsCorrectBoardID() override {
    ++boardChecks;
    return boardAnswer;
  }
};

// The order is OS version, model, board. An old OS stops the chain before the registry is opened,
// and a wrong model stops it before the board check. A refused board shows no dialog here because
// the override only returns its answer.
TEST(InitialRequirementsAreMet, StopsAtTheFirstCheckThatFails) {
  struct Case {
    const char* name;
    const char* os;
    const char* model;
    bool board;
    bool answer;
    std::vector<ShownDialog> dialogs;
    // Tells whether the model check was reached, as that is the step that opens the registry.
    bool registryRead;
    int boardChecks;
  } const cases[] = {
      {"all met", "10.5.8", "Corvallent2,1", true, true, {}, true, 1},
      {"board refused", "10.5.8", "Corvallent2,1", false, false, {}, true, 1},
      {"wrong model", "10.5.8", "Corvallent3,1", true, false, {{dialog::kWrongModel, 0}}, true, 0},
      {"old OS", "10.5.6", "Corvallent2,1", true, false, {{dialog::kOSTooOld, 0}}, false, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    RecordingRig<ChainController> rig;
    rig.host.versionRecord = Record{{"ProductVersion", row.os}, {"ProductBuildVersion", "9L"}};
    // The model is stored as data rather than text at the root of the device tree, where the model
    // check looks for it.
    rig.host.entries["DeviceTree:/"] = Dictionary({{"model", DataString(row.model)}});
    ChainController& c = rig.Make();
    c.boardAnswer = row.board;
    EXPECT_EQ(c.InitialRequirementsAreMet(), row.answer);
    EXPECT_EQ(c.dialogs, row.dialogs);
    // Exactly one open is expected even in the rows that reach the board check, because the
    // overridden check does not touch the registry.
    EXPECT_EQ(rig.journal.With("RegistryOpen").size(), row.registryRead ? 1u : 0u);
    EXPECT_EQ(c.boardChecks, row.boardChecks);
  }
}

}  // namespace
}  // namespace qvn::testing
