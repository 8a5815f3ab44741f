// SPDX-License-Identifier: MIT
#include "tools/firmware/flash_facts.h"

#include <gtest/gtest.h>

#include "tests/unit/tools/temp_dir.h"
#include "tools/firmware/flasher_record.h"

namespace qvn::tools {
namespace {

// One planned flasher run and what must come of it. The entry is what the plan asks for, but the
// payload can overrule it: a success planned for a payload without a version header ends as
// kCouldNotStart. A null ending leaves the text unchecked.
struct PlanCase {
  const char* name;
  machine::FlasherOutcome entry;
  const char* payload;  // the payload file's contents
  FlashOutcome outcome;
  FlashStage lastStage;
  int lastPercent;
  const char* toVersion;
  const char* ending;
};

// GoogleTest finds this by the type's namespace, so it has to stay beside PlanCase; without it a
// failing case would be printed as raw bytes.
void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

machine::FlasherOutcome Outcome(machine::FlasherResult result, std::uint16_t line = 0,
                                std::uint64_t error = 0) {
  machine::FlasherOutcome outcome;
  outcome.result = result;
  outcome.line = line;
  if (error != 0) outcome.error = error;
  return outcome;
}

class FlashFactsTest : public ::testing::TestWithParam<PlanCase> {};

// The plan a staged boot gives: where the progress stops, the outcome, and the ending's words.
TEST_P(FlashFactsTest, StopsWhereTheRunStopsAndEndsWithItsOutcome) {
  const PlanCase& c = GetParam();
  TempDir files;
  const BootTarget target{"/", files.Write("QvnFlasher.efi", "efi"),
                          files.Write("r41.qvn", c.payload),
                          "\"-LoadApp efi-vorlix-payload0-data\"", false};
  // The data takes the same path for every case: the run gives a report, the report with the
  // target and the old version gives the facts, and the facts give the plan with its heading,
  // frames and ending.
  const FlashReport report = RunFlasher(posix::kAsNamed, target, c.entry);
  EXPECT_EQ(OutcomeOf(report), c.outcome);
  const FlashPlan plan = MakeFlashPlan(FlashFactsOf(target, std::string("1.23f17"), report));
  EXPECT_EQ(plan.heading.firmware, "QVN firmware r41.qvn");
  EXPECT_EQ(plan.heading.fromVersion, "1.23f17");
  EXPECT_EQ(plan.heading.toVersion, c.toVersion);
  // The first and last frames are read next, which an empty list does not have.
  ASSERT_FALSE(plan.frames.empty());
  EXPECT_EQ(plan.frames.front(), (FlashFrame{FlashStage::kChecking, 0}));
  EXPECT_EQ(plan.frames.back(), (FlashFrame{c.lastStage, c.lastPercent}));
  EXPECT_EQ(plan.ending.outcome, c.outcome);
  if (c.ending != nullptr) {
    EXPECT_EQ(plan.ending.text, c.ending);
  }
}

// The name of each case becomes part of the test's name, so it must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FlashFactsTest,
    ::testing::Values(
        PlanCase{"Success", Outcome(machine::FlasherResult::kSuccess), "# Version: 1.23f20\n",
                 FlashOutcome::kWritten, FlashStage::kRestarting, 100, "1.23f20",
                 "The QVN firmware 1.23f20 was written."},
        PlanCase{"Aborted", Outcome(machine::FlasherResult::kAborted, 12), "# Version: 1.23f20\n",
                 FlashOutcome::kAborted, FlashStage::kWriting, 40, "1.23f20",
                 "The flash was interrupted (0x8000000000000015).\n"
                 "The QVN firmware was not changed.\n"
                 "After the restart, the updater opens and offers the update again."},
        PlanCase{"Error", Outcome(machine::FlasherResult::kError, 300, 0x800000000000000eull),
                 "# Version: 1.23f20\n", FlashOutcome::kError, FlashStage::kWriting, 55, "1.23f20",
                 "The flasher reported error 0x800000000000000e.\n"
                 "The QVN firmware was not changed.\n"
                 "After the restart, the updater opens and offers the update again."},
        PlanCase{"DamagedHeader", Outcome(machine::FlasherResult::kSuccess), "no header\n",
                 FlashOutcome::kCouldNotStart, FlashStage::kChecking, 5, "unknown", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A boot target that cannot be read: the ending names the problem and the load-error record.
TEST(FlashFacts, AnUnusableTargetSaysWhyTheFlasherCouldNotStart) {
  // The report is filled by hand because there is no target to run. With neither target nor
  // version, the heading names no file and the old version reads "unknown".
  FlashReport report;
  report.record = MakeFlasherRecord(kResourcesLine, kFlashLoadError);
  EXPECT_EQ(OutcomeOf(report), FlashOutcome::kCouldNotStart);
  const FlashPlan unreadable = MakeFlashPlan(FlashFactsOf(std::nullopt, std::nullopt, report));
  EXPECT_EQ(unreadable.heading.firmware, "QVN firmware");
  EXPECT_EQ(unreadable.heading.fromVersion, "unknown");
  // Searching backwards from position 0 can only match at the very start, so this checks how the
  // text begins.
  EXPECT_EQ(
      unreadable.ending.text.rfind("The flasher could not start: the boot target is damaged.\n", 0),
      0u)
      << unreadable.ending.text;
  EXPECT_NE(unreadable.ending.text.find("The flasher reported error 0x8000000000000001."),
            std::string::npos);
}

}  // namespace
}  // namespace qvn::tools
