// SPDX-License-Identifier: MIT
#include "support/qvn_updater_result.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/hex_text.h"

namespace qvn {
namespace {

// Checks the 16-byte record that carries a flash result: a 16-bit line in bytes 0 and 1, six bytes
// of padding, and a 64-bit error in the last eight. MakeFlasherRecord builds it, RecordFromData
// takes it from raw data, and MeaningOf turns it into a verdict. HexOf makes the exact bytes
// comparable, since line and error alone would hide a wrong layout.
std::string HexOf(const QVNUpdaterResult& record) {
  return BytesToHex(record.bytes.data(), record.bytes.size());
}

TEST(QVNUpdaterResultTest, StoresEveryFieldLeastSignificantByteFirst) {
  struct Case {
    std::uint16_t line;
    std::uint64_t error;
    const char* hex;
  };
  const Case cases[] = {
      {0, 0, "00000000000000000000000000000000"},
      {0, kFlashAborted, "00000000000000001500000000000080"},
      {kResourcesLine, kFlashLoadError, "9b010000000000000100000000000080"},
      {300, 0x8000000000000007ull, "2c010000000000000700000000000080"},
      {0xffff, 0x0123456789abcdefull, "ffff000000000000efcdab8967452301"},
  };
  for (const Case& c : cases) {
    const QVNUpdaterResult record = MakeFlasherRecord(c.line, c.error);
    EXPECT_EQ(HexOf(record), c.hex);
    EXPECT_EQ(record.line(), c.line);
    EXPECT_EQ(record.error(), c.error);
  }
}

TEST(QVNUpdaterResultTest, ReadsTheFirstSixteenBytesAndNoShorterData) {
  // One byte short of a record: it must be refused, not filled up.
  std::vector<std::uint8_t> data(QVNUpdaterResult::kSize - 1, 0xaa);
  EXPECT_FALSE(RecordFromData(data));
  EXPECT_FALSE(RecordFromData({}));
  // Seventeen bytes: the record takes sixteen and the final 0x55 is dropped. The 0xee padding must
  // survive in the record without leaking into line or error.
  data = {0x2c, 0x01, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 0x07, 0, 0, 0, 0, 0, 0, 0x80, 0x55};
  const auto record = RecordFromData(data);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->line(), 300);  // the padding belongs to neither field
  EXPECT_EQ(record->error(), 0x8000000000000007ull);
  EXPECT_EQ(HexOf(*record), "2c01eeeeeeeeeeee0700000000000080");
}

TEST(QVNUpdaterResultTest, MeansSuccessThenMissingResourcesThenInterruptedThenFailed) {
  struct Case {
    std::uint16_t line;
    std::uint64_t error;
    LastFlashMeaning meaning;
  };
  // The order of the questions matters. Error 0 is success even with kResourcesLine, and that line
  // outranks kFlashAborted, so an aborted flash there still means missing resources. The line
  // after it is an ordinary failure.
  const Case cases[] = {
      {0, 0, LastFlashMeaning::kSuccessful},
      {kResourcesLine, 0, LastFlashMeaning::kSuccessful},
      {kResourcesLine, kFlashLoadError, LastFlashMeaning::kMissingResources},
      {kResourcesLine, kFlashAborted, LastFlashMeaning::kMissingResources},
      {12, kFlashAborted, LastFlashMeaning::kInterrupted},
      {12, kFlashLoadError, LastFlashMeaning::kFailed},
      {kResourcesLine + 1, 1, LastFlashMeaning::kFailed},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MeaningOf(MakeFlasherRecord(c.line, c.error)), c.meaning)
        << c.line << ", " << c.error;
}

}  // namespace
}  // namespace qvn
