/*
 * Checks the byte layout of a flasher record by building it, printing it as hex and reading its
 * fields back.
 */
#include "tools/flasher_record.h"

#include <gtest/gtest.h>

namespace qvn::tools {
namespace {

TEST(FlasherRecordTest, StoresEveryFieldLeastSignificantByteFirst) {
  struct Case {
    std::uint16_t line;
    std::uint64_t error;
    const char* hex;
  };
  // The line fills the first two bytes, six zero bytes follow, and the error fills the last eight:
  // 300 is 0x012c and comes out as 2c01.
  const Case cases[] = {
      {0, 0, "00000000000000000000000000000000"},
      {0, kFlashAborted, "00000000000000001500000000000080"},
      {kResourcesLine, kFlashLoadError, "9b010000000000000100000000000080"},
      {300, 0x8000000000000007ull, "2c010000000000000700000000000080"},
      {0xffff, 0x0123456789abcdefull, "ffff000000000000efcdab8967452301"},
  };
  for (const Case& c : cases) {
    const QVNUpdaterResult record = MakeFlasherRecord(c.line, c.error);
    EXPECT_EQ(RecordToHex(record), c.hex);
    // The updater's own reading of the record gives the fields back.
    EXPECT_EQ(record.line(), c.line);
    EXPECT_EQ(record.error(), c.error);
  }
}

}  // namespace
}  // namespace qvn::tools
