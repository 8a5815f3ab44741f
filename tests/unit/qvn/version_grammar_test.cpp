// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/unit/qvn/qvn_machine.h"

namespace qvn::testing {
namespace {

// Runs parseFileVersion over accepted and refused texts and checks its four output numbers and the
// console log together. Digits are read as hexadecimal, so 1.23f20 gives 0x01, 0x23, the stage
// value 0x0F for the letter f, and 0x0020. An accepted text logs nothing; a refused one leaves the
// outputs untouched and logs a single line quoting the text.
struct GrammarCase {
  std::string text;
  bool accepted;
  // A refused row may leave these out, since its outputs are compared with the filler values
  // instead.
  std::uint8_t maj = 0, min = 0, build = 0;
  std::uint16_t release = 0;
};

// Stage values follow the character code: from '0' up to '@' less 0x30, so ':' gives 10; from
// there to '`' less 0x37, so 'Z' gives 35; above that less 0x57, so 'z' gives 35 too. Blank, '.'
// and 0xE9 keep their own code. The release is limited after narrowing to 16 bits: 102709 becomes
// 0x2709 and passes, 19999 becomes 0x9999 and fails.
TEST(VersionGrammar, ParsesOrRejectsEachForm) {
  using namespace std::string_literals;
  // The row with an embedded zero byte needs the s suffix; a plain literal would end at that byte
  // and never test the trailing text.
  const GrammarCase cases[] = {
      {"1.23f20", true, 0x01, 0x23, 0x0F, 0x0020},
      {"1.23f17", true, 0x01, 0x23, 0x0F, 0x0017},
      {"1.34f8", true, 0x01, 0x34, 0x0F, 0x0008},
      {"1.34f2", true, 0x01, 0x34, 0x0F, 0x0002},
      {"1.23F20", true, 0x01, 0x23, 0x0F, 0x0020},
      {"12x34b5", true, 0x12, 0x34, 0x0B, 0x0005},
      {"1.2f3", true, 0x01, 0x02, 0x0F, 0x0003},
      {"1.2.3", true, 0x01, 0x02, 0x2E, 0x0003},
      {"1.23f2709", true, 0x01, 0x23, 0x0F, 0x2709},
      {"1.23f102709", true, 0x01, 0x23, 0x0F, 0x2709},
      {"1.23f20 extra", true, 0x01, 0x23, 0x0F, 0x0020},
      {" \t 1.23f20", true, 0x01, 0x23, 0x0F, 0x0020},
      {"1.23f20\0trailing"s, true, 0x01, 0x23, 0x0F, 0x0020},
      // Stage characters across the value table.
      {"1.2:3", true, 0x01, 0x02, 10, 3},
      {"1.2@3", true, 0x01, 0x02, 16, 3},
      {"1.2Z3", true, 0x01, 0x02, 35, 3},
      {"1.2[3", true, 0x01, 0x02, 36, 3},
      {"1.2`3", true, 0x01, 0x02, 41, 3},
      {"1.2z3", true, 0x01, 0x02, 35, 3},
      {"1.2{3", true, 0x01, 0x02, 36, 3},
      {"1.2\x7f"
       "3",
       true, 0x01, 0x02, 40, 3},
      {"1.2 3", true, 0x01, 0x02, 0x20, 3},
      {"1.2\xe9"
       "3",
       true, 0x01, 0x02, 0xE9, 3},
      {"0.000", false},
      {"0", false},
      {"1,23f20", false},
      {"1.23f", false},
      {"1.234f5", false},
      {"1.23f2710", false},
      {"1.23f9999", false},
      {"1.23f19999", false},
      {"", false},
      {"v1.23f20", false},
      {"12", false},
      {"1.", false},
      {"1.2", false},
      {"1.a3f20", false},
      {"\t 0", false},
  };
  for (const GrammarCase& row : cases) {
    SCOPED_TRACE("text '" + row.text + "'");
    QvnRig rig;
    QVNUpdaterController& c = rig.Make();
    // No accepted row expects 0xAA, so this filler shows both a missing write on success and a
    // stray write on refusal.
    std::uint8_t maj = 0xAA, min = 0xAA, build = 0xAA;
    std::uint16_t release = 0xAAAA;
    EXPECT_EQ(c.parseFileVersion(row.text, maj, min, build, release), row.accepted);
    if (row.accepted) {
      EXPECT_EQ(maj, row.maj);
      EXPECT_EQ(min, row.min);
      EXPECT_EQ(build, row.build);
      EXPECT_EQ(release, row.release);
      EXPECT_TRUE(rig.host.consoleLog.empty());
    } else {
      EXPECT_EQ(maj, 0xAA);
      EXPECT_EQ(min, 0xAA);
      EXPECT_EQ(build, 0xAA);
      EXPECT_EQ(release, 0xAAAA);
      EXPECT_EQ(rig.host.consoleLog,
                std::vector<std::string>{"Error parsing file version '" + row.text + "'.\n"});
    }
  }
}

TEST(VersionGrammar, RejectionQuotesTheTextUpToItsZeroByte) {
  QvnRig rig;
  QVNUpdaterController& c = rig.Make();
  std::uint8_t maj = 0, min = 0, build = 0;
  std::uint16_t release = 0;
  // The literal is split because "\020" would be one octal escape. The length of 8 keeps the zero
  // byte and the digits behind it, yet parsing stops at the zero byte and finds no release number.
  EXPECT_FALSE(c.parseFileVersion(std::string("1.23f\0"
                                              "20",
                                              8),
                                  maj, min, build, release));
  EXPECT_EQ(rig.host.consoleLog, std::vector<std::string>{"Error parsing file version '1.23f'.\n"});
}

}  // namespace
}  // namespace qvn::testing
