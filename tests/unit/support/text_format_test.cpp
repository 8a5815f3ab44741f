// SPDX-License-Identifier: MIT
#include "support/text_format.h"

#include <gtest/gtest.h>

namespace qvn {
namespace {

TEST(TextFormat, FillsEveryPlaceholderKind) {
  EXPECT_EQ(FormatText("%@ version %@", {"updater", "1.0"}), "updater version 1.0");
  EXPECT_EQ(FormatText("args[%d] = '%s'", {0, "-mount"}), "args[0] = '-mount'");
  EXPECT_EQ(FormatText("0x%x", {-1}), "0xffffffff");
  EXPECT_EQ(FormatText("0x%x", {3758097095u}), "0xe00002c7");
  EXPECT_EQ(FormatText("0x%02x%02x", {0, 0x1a}), "0x001a");
  EXPECT_EQ(FormatText("line %d 0x%x", {300, 300}), "line 300 0x12c");
  EXPECT_EQ(FormatText("100%% sure", {}), "100% sure");
}

TEST(TextFormat, MismatchedFormatsLeaveTheirPlaceholdersVisible) {
  // Both values of the other kind: nothing is read, both placeholders stay.
  EXPECT_EQ(FormatText("%d of %@", {"a", 7}), "%d of %@");
  // One placeholder more than values.
  EXPECT_EQ(FormatText("%@ %d %@", {"a", 7}), "a 7 %@");
  // Values left over are ignored.
  EXPECT_EQ(FormatText("%@", {"a", 7, "b"}), "a");
  // A percent sign that starts no placeholder stays as it is.
  EXPECT_EQ(FormatText("50% off %q and trailing %", {"a"}), "50% off %q and trailing %");
  // A mismatch does not shift the later values.
  EXPECT_EQ(FormatText("%d then %@", {"x", "y"}), "%d then y");
}

}  // namespace
}  // namespace qvn
