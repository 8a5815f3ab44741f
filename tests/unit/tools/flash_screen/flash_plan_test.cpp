// SPDX-License-Identifier: MIT
#include "tools/flash_screen/flash_plan.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/unit/tools/temp_dir.h"
#include "tools/firmware/flasher_record.h"

namespace qvn::tools {
namespace {

struct PlanCase {
  const char* name;
  machine::FlasherOutcome entry;
  const char* payload;  // the payload file's contents
  FlashVerdict verdict;
  FlashStage lastStage;
  int lastPercent;
  const char* toVersion;
  const char* ending;
};

void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

machine::FlasherOutcome Outcome(machine::FlasherResult result, std::uint16_t line = 0,
                                std::uint64_t error = 0) {
  machine::FlasherOutcome outcome;
  outcome.result = result;
  outcome.line = line;
  if (error != 0) outcome.error = error;
  return outcome;
}

class FlashPlanTest : public ::testing::TestWithParam<PlanCase> {};

// The plan a staged boot gives: where the progress stops, the verdict, and the ending's words.
TEST_P(FlashPlanTest, StopsWhereTheRunStopsAndEndsWithItsOutcome) {
  const PlanCase& c = GetParam();
  TempDir files;
  const BootTarget target{"/", files.Write("QvnFlasher.efi", "efi"),
                          files.Write("r41.qvn", c.payload),
                          "\"-LoadApp efi-vorlix-payload0-data\"", false};
  const FlashPlan plan = MakeFlashPlan(target, std::string("1.23f17"), RunFlasher(target, c.entry));
  EXPECT_EQ(plan.heading.firmware, "QVN firmware r41.qvn");
  EXPECT_EQ(plan.heading.fromVersion, "1.23f17");
  EXPECT_EQ(plan.heading.toVersion, c.toVersion);
  ASSERT_FALSE(plan.frames.empty());
  EXPECT_EQ(plan.frames.front(), (FlashFrame{FlashStage::kChecking, 0}));
  EXPECT_EQ(plan.frames.back(), (FlashFrame{c.lastStage, c.lastPercent}));
  EXPECT_EQ(plan.ending.verdict, c.verdict);
  if (c.ending != nullptr) {
    EXPECT_EQ(plan.ending.text, c.ending);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FlashPlanTest,
    ::testing::Values(
        PlanCase{"Success", Outcome(machine::FlasherResult::kSuccess), "# Version: 1.23f20\n",
                 FlashVerdict::kWritten, FlashStage::kRestarting, 100, "1.23f20",
                 "The QVN firmware 1.23f20 was written."},
        PlanCase{"Aborted", Outcome(machine::FlasherResult::kAborted, 12), "# Version: 1.23f20\n",
                 FlashVerdict::kAborted, FlashStage::kWriting, 40, "1.23f20",
                 "The flash was interrupted (0x8000000000000015).\n"
                 "The QVN firmware was not changed.\n"
                 "After the restart, the updater opens and offers the update again."},
        PlanCase{"Error", Outcome(machine::FlasherResult::kError, 300, 0x800000000000000eull),
                 "# Version: 1.23f20\n", FlashVerdict::kError, FlashStage::kWriting, 55, "1.23f20",
                 "The flasher reported error 0x800000000000000e.\n"
                 "The QVN firmware was not changed.\n"
                 "After the restart, the updater opens and offers the update again."},
        PlanCase{"DamagedHeader", Outcome(machine::FlasherResult::kSuccess), "no header\n",
                 FlashVerdict::kError, FlashStage::kChecking, 5, "unknown", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A boot target that cannot be read: the ending names the problem and the load-error record.
TEST(FlashPlan, AnUnusableTargetSaysWhyTheFlasherCouldNotStart) {
  FlashReport report;
  report.record = MakeFlasherRecord(kResourcesLine, kFlashLoadError);
  const FlashPlan unreadable = MakeFlashPlan(std::nullopt, std::nullopt, report);
  EXPECT_EQ(unreadable.heading.firmware, "QVN firmware");
  EXPECT_EQ(unreadable.heading.fromVersion, "unknown");
  EXPECT_EQ(
      unreadable.ending.text.rfind("The flasher could not start: the boot target is damaged.\n", 0),
      0u)
      << unreadable.ending.text;
  EXPECT_NE(unreadable.ending.text.find("The flasher reported error 0x8000000000000001."),
            std::string::npos);
}

// Records what a screen is asked to do.
class RecordingScreen : public FlashScreen {
 public:
  void Begin(const FlashHeading& heading) override { calls.push_back("begin " + heading.firmware); }
  void Progress(FlashStage, int percent) override { calls.push_back(std::to_string(percent)); }
  void End(const FlashEnding& ending) override {
    calls.push_back("end " + ending.text);
    ended = true;
  }
  void Wait(std::chrono::milliseconds time) override { (ended ? held : waited) += time; }
  void Dismiss() override { calls.push_back("dismiss"); }

  std::vector<std::string> calls;
  bool ended = false;
  std::chrono::milliseconds waited{0}, held{0};
};

TEST(FlashPlan, PlayingShowsEveryFrameOverTheDurationThenHoldsTheOutcomeToBeRead) {
  const FlashPlan plan{{"QVN firmware r41.qvn", "1.23f17", "1.23f20"},
                       {{FlashStage::kChecking, 0}, {FlashStage::kWriting, 50}},
                       {FlashVerdict::kWritten, "written"}};
  using std::chrono::milliseconds;
  for (const auto& [duration, hold] : {std::pair{milliseconds(0), milliseconds(0)},
                                       {milliseconds(1000), milliseconds(2500)},
                                       {milliseconds(3000), milliseconds(2500)}}) {
    RecordingScreen screen;
    PlayFlash(plan, {&screen, duration});
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"begin QVN firmware r41.qvn", "0", "50",
                                                      "end written", "dismiss"}));
    EXPECT_LE(screen.waited, duration);
    EXPECT_GE(screen.waited, duration * 9 / 10);
    EXPECT_EQ(screen.held, hold) << duration.count();
  }
  PlayFlash(plan, {});  // no screen: nothing is shown
}

}  // namespace
}  // namespace qvn::tools
