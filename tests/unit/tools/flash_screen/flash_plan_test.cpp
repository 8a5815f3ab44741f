// SPDX-License-Identifier: MIT
#include "tools/flash_screen/flash_plan.h"

#include <gtest/gtest.h>

#include <utility>

namespace qvn::tools {
namespace {

// Records what a screen is asked to do.
class RecordingScreen : public FlashScreen {
 public:
  void Begin(const FlashHeading& heading) override { calls.push_back("begin " + heading.firmware); }
  void Progress(FlashStage, int percent) override { calls.push_back(std::to_string(percent)); }
  void End(const FlashEnding& ending) override {
    calls.push_back("end " + ending.text);
    ended = true;
  }
  // Time is counted apart before and after End, so that the test can tell the length of the
  // progress from the hold on the outcome. The conditional yields the counter itself, which the
  // addition then changes.
  void Wait(std::chrono::milliseconds time) override { (ended ? held : waited) += time; }
  void Dismiss() override { calls.push_back("dismiss"); }

  std::vector<std::string> calls;
  bool ended = false;
  std::chrono::milliseconds waited{0}, held{0};
};

TEST(FlashPlan, PlayingShowsEveryFrameOverTheDurationThenHoldsTheOutcomeToBeRead) {
  const FlashPlan plan{{"QVN firmware r41.qvn", "1.23f17", "1.23f20"},
                       {{FlashStage::kChecking, 0}, {FlashStage::kWriting, 50}},
                       {FlashOutcome::kWritten, "written"}};
  using std::chrono::milliseconds;
  // A zero duration also skips the hold, while one second and three seconds get the same 2500 ms.
  for (const auto& [duration, hold] : {std::pair{milliseconds(0), milliseconds(0)},
                                       {milliseconds(1000), milliseconds(2500)},
                                       {milliseconds(3000), milliseconds(2500)}}) {
    RecordingScreen screen;
    PlayFlash(plan, {&screen, duration});
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"begin QVN firmware r41.qvn", "0", "50",
                                                      "end written", "dismiss"}));
    // The waits may fall short of the duration by up to a tenth but not exceed it: for 3000 ms
    // they must add up to between 2700 and 3000, and for 0 to exactly 0.
    EXPECT_LE(screen.waited, duration);
    EXPECT_GE(screen.waited, duration * 9 / 10);
    EXPECT_EQ(screen.held, hold) << duration.count();
  }
  PlayFlash(plan, {});  // no screen: nothing is shown
}

}  // namespace
}  // namespace qvn::tools
