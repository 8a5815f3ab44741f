// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/unit/qvn/qvn_machine.h"

namespace qvn::testing {
namespace {

// Puts a board type and an installed version in front of isUpdateNeeded, then checks both its
// answer and what the user got to see. The table drives a single test: a row builds a new QvnRig,
// launches the controller, overwrites the two fields the decision reads, and asks. WhatWasShown
// then boils the dialogs and alerts recorded by the rig down to one Shown value. The question has
// to come before that reading, because the recordings are its side effect.
enum class Shown { kNothing, kUpToDate, kWillNotUpdate, kResetAdvice };

// The answer alone does not tell the outcomes apart: true goes with kNothing or kResetAdvice,
// false with kUpToDate or kWillNotUpdate. An empty version stands for a controller that has no
// current version string.
struct DecisionCase {
  MachineType board;
  std::optional<std::string> version;
  bool answer;
  Shown shown;
};

// Compares the whole list of dialog codes, so the same dialog shown twice, or two different ones,
// matches no known outcome.
Shown WhatWasShown(const QvnRig& rig) {
  const std::vector<DialogCode> codes = rig.DialogCodes();
  if (codes == std::vector<DialogCode>{dialog::kResetNeeded}) return Shown::kResetAdvice;
  if (codes == std::vector<DialogCode>{dialog::kNoUpdate}) return Shown::kWillNotUpdate;
  // The up-to-date message is an alert, not a coded dialog, and is recognised by its opening
  // words; the rest of its text may vary.
  if (codes.empty() && rig.toolkit.alerts.size() == 1 &&
      rig.toolkit.alerts[0].message.starts_with("Your computer's QVN firmware is up-to-date"))
    return Shown::kUpToDate;
  if (codes.empty() && rig.toolkit.alerts.empty()) return Shown::kNothing;
  // No enumerator has the value -1, so an unforeseen mix of dialogs and alerts equals no expected
  // value and fails the row.
  return static_cast<Shown>(-1);
}

TEST(UpdateDecision, FollowsTheVersionTable) {
  const DecisionCase cases[] = {
      {kMachine41, "1.23f20", false, Shown::kUpToDate},
      {kMachine41, "1.23F20", false, Shown::kUpToDate},
      {kMachine41, "1.23f17", true, Shown::kNothing},
      {kMachine41, "1.23F17", true, Shown::kNothing},
      {kMachine41, "1.23f16", true, Shown::kNothing},
      {kMachine41, "1.23f9", true, Shown::kNothing},
      {kMachine41, "1.23f10", true, Shown::kNothing},
      {kMachine41, "1.23f18", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f19", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f21", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f100", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f1a", false, Shown::kWillNotUpdate},
      // The scan's number syntax: blanks, a sign, a 0x prefix.
      {kMachine41, "1.23f 16", true, Shown::kNothing},
      {kMachine41, "1.23f0x16", true, Shown::kNothing},
      {kMachine41, "1.23f0x", true, Shown::kNothing},
      {kMachine41, "1.23f+16", true, Shown::kNothing},
      {kMachine41, "1.23f0", true, Shown::kNothing},
      {kMachine41, "1.23f-0", true, Shown::kNothing},
      {kMachine41, "1.23f-1", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23fffff", false, Shown::kWillNotUpdate},
      // Other spellings of the bound itself: 0x17 is not below it.
      {kMachine41, "1.23f017", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f0x17", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f 17", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f+17", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f17 ", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f-ffffffe9", false, Shown::kWillNotUpdate},
      // A number beyond 16 bits is never below the bound, whatever its low bits hold.
      {kMachine41, "1.23f10016", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f10000", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f-10000", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f-65536", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f-ffff", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f0x7fff0010", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f123456789abcdef", false, Shown::kWillNotUpdate},
      // Versions the scan does not read.
      {kMachine41, "1.23F16", false, Shown::kWillNotUpdate},
      {kMachine41, "1.22f5", false, Shown::kWillNotUpdate},
      {kMachine41, "1.30f1", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23f", false, Shown::kWillNotUpdate},
      {kMachine41, "1.23fz", false, Shown::kWillNotUpdate},
      {kMachine57, "1.34f8", false, Shown::kUpToDate},
      {kMachine57, "1.34F8", false, Shown::kUpToDate},
      {kMachine57, "1.34f2", true, Shown::kNothing},
      {kMachine57, "1.34f3", true, Shown::kNothing},
      {kMachine57, "1.34F5", true, Shown::kNothing},
      {kMachine57, "1.34f4", false, Shown::kWillNotUpdate},
      {kMachine57, "1.34f9", false, Shown::kWillNotUpdate},
      {kMachine57, "1.23f16", false, Shown::kWillNotUpdate},
      {kMachine57, "1.34f8 ", false, Shown::kWillNotUpdate},
      {kMachine41, "0", true, Shown::kResetAdvice},
      {kMachine57, "0.000", true, Shown::kResetAdvice},
      {kMachineNone, "0.000", true, Shown::kResetAdvice},
      {kMachineNone, "1.23f16", false, Shown::kWillNotUpdate},
      {kMachineNone, "1.34f2", false, Shown::kWillNotUpdate},
      {kMachine41, std::nullopt, false, Shown::kWillNotUpdate},
      {kMachine57, std::nullopt, false, Shown::kWillNotUpdate},
  };
  for (const DecisionCase& row : cases) {
    SCOPED_TRACE("board " + std::to_string(row.board) + " version " +
                 row.version.value_or("(none)"));
    QvnRig rig;
    QVNUpdaterController& c = rig.MakeLaunched();
    // Set after the launch, so the row's board and version replace whatever launching left in
    // these fields.
    c.fMachineType = row.board;
    c.fCurrentVersionString = row.version;
    EXPECT_EQ(c.isUpdateNeeded(), row.answer);
    EXPECT_EQ(WhatWasShown(rig), row.shown);
    // Deciding must not end the program, not even when the update is refused.
    EXPECT_EQ(rig.toolkit.app.terminateRequests, 0);
  }
}

}  // namespace
}  // namespace qvn::testing
