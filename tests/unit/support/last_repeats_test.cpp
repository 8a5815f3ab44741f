// SPDX-License-Identifier: MIT
#include "support/last_repeats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qvn {
namespace {

// LastRepeats turns a planned list into an answer for any call number: the entry at that position,
// or the last one once the list is used up. An empty plan answers 0.
TEST(LastRepeats, AnswersOneEntryPerCallThenTheLastForEver) {
  struct Row {
    std::vector<std::int32_t> planned, answered;  // the answers of calls 0, 1, 2, ...
  };
  const Row rows[] = {
      {{}, {0, 0}},
      {{-60006}, {-60006, -60006, -60006}},
      {{-60006, 0}, {-60006, 0, 0, 0}},
      {{1, 2, 3}, {1, 2, 3, 3}},
  };
  for (const Row& row : rows) {
    const LastRepeats<std::int32_t> sequence(row.planned);
    std::vector<std::int32_t> answered;
    // Rows list more answers than planned entries, so the loop runs past the plan's end.
    for (std::size_t call = 0; call < row.answered.size(); ++call)
      answered.push_back(sequence.At(call));
    EXPECT_EQ(answered, row.answered) << ::testing::PrintToString(row.planned);
  }
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ((LastRepeats<std::int16_t>{-600, 0}.At(1000)), 0) << "far beyond the plan";
}

}  // namespace
}  // namespace qvn
