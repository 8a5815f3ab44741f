/*
 * Checks how flash history entries become lines of JSON and are read back, and how the stored file
 * stays within its limits. The parsing tests build text with HistoryLine and give it to
 * ParseFlashHistory, which sorts the lines into entries and damaged ones. The last test works on a
 * machine folder, where AppendFlashHistory updates the file and ReadFlashHistory shows what was
 * kept.
 */
#include "tools/flash_history.h"

#include <gtest/gtest.h>

#include "machine/machine_setup.h"
#include "tests/unit/tools/temp_dir.h"
#include "tools/history_text.h"

namespace qvn::tools {
namespace {

FlashHistoryEntry Entry(std::uint64_t boot) {
  FlashHistoryEntry entry;
  entry.boot = boot;
  entry.time = "2024-05-01T10:00:00Z";
  entry.firmware = "r41.qvn";
  entry.fromVersion = "1.23f17";
  entry.toVersion = "1.23f20";
  // Thirty-two hex digits make the sixteen zero bytes that a successful flash records.
  entry.record = std::string(32, '0');
  entry.durationMs = 3000;
  return entry;
}

TEST(FlashHistoryTest, ALineThatIsNoEntryIsNamedAndTheOthersStillRead) {
  const std::string good = HistoryLine(Entry(1));
  std::string wrongRecord = good;
  // The searched text is 10 characters long, so the offset lands on the record's first digit; the
  // x keeps the length right but is no hex digit.
  wrongRecord.replace(wrongRecord.find("\"record\":\"") + 10, 1, "x");
  const struct {
    std::string line;
    std::string problem;  // how it begins
  } kCases[] = {
      {"", "an empty line"},
      {"{\"boot\": 1", "not valid JSON"},
      {"[1]", "expected {\"boot\": N"},
      {std::string(200, '[') + std::string(200, ']'), "nested too deeply"},
      {std::string(kMaxHistoryLineBytes + 1, ' '), "longer than 4096 bytes"},
      {wrongRecord, "the record is not sixteen bytes in hex"},
      {"{\"boot\":1,\"time\":\"t\",\"firmware\":\"\",\"from\":\"\",\"to\":1,\"outcome\":"
       "\"written\","
       "\"record\":\"00000000000000000000000000000000\",\"duration_ms\":0}",
       "expected"},
      {"{\"boot\":1,\"time\":\"t\",\"firmware\":\"\",\"from\":\"\",\"to\":null,\"outcome\":"
       "\"fine\","
       "\"record\":\"00000000000000000000000000000000\",\"duration_ms\":0}",
       "unknown outcome \"fine\""},
  };
  for (const auto& c : kCases) {
    const FlashHistory history = ParseFlashHistory(good + "\n" + c.line + "\n" + good + "\n");
    EXPECT_EQ(history.entries, (std::vector{Entry(1), Entry(1)})) << c.line;
    ASSERT_EQ(history.damaged.size(), 1u) << c.line;
    EXPECT_EQ(history.damaged[0].line, 2u);
    EXPECT_TRUE(history.damaged[0].problem.starts_with(c.problem)) << history.damaged[0].problem;
  }
}

// Only an entry whose signature the flasher refused carries "refused": every other line stays as
// it was, and the reason reads back and shows in the outcome's words.
TEST(FlashHistoryTest, ARefusedSignatureIsKeptWithItsEntry) {
  EXPECT_EQ(HistoryLine(Entry(1)).find("refused"), std::string::npos);
  FlashHistoryEntry refused = Entry(2);
  refused.toVersion.reset();
  refused.outcome = FlashOutcome::kCouldNotStart;
  refused.record = "9b010000000000000100000000000080";
  refused.refused = "the signature does not match the payload";
  const FlashHistory history = ParseFlashHistory(HistoryLine(refused) + "\n");
  ASSERT_EQ(history.entries.size(), 1u);
  EXPECT_EQ(history.entries[0], refused);
  EXPECT_NE(OutcomeInWords(refused).find("the signature does not match the payload"),
            std::string::npos);
  std::string wrong = HistoryLine(refused);
  // The quoted reason is 42 characters long, 40 of text and two quotation marks. Putting 7 there
  // leaves valid JSON with a number where a string is due, which damages the line.
  wrong.replace(wrong.find("\"the signature"), 42, "7");
  EXPECT_EQ(ParseFlashHistory(wrong + "\n").damaged.size(), 1u) << wrong;
}

TEST(FlashHistoryTest, TheOldestLinesRollOffAtTheLimitAndAnEntryIsAppendedOnce) {
  TempDir dir;
  const MachineDir machine(dir.path());
  std::string text = "damaged\n" + std::string(kMaxHistoryLineBytes + 1, 'x') + "\n";
  // The loop writes kMaxHistoryEntries - 2 entries, which with the two bad lines fill the file to
  // the limit. The first append drops the overlong line and so has room for its own.
  for (std::uint64_t boot = 1; boot < kMaxHistoryEntries - 1; ++boot)
    text += HistoryLine(Entry(boot)) + "\n";
  dir.Write(machine::kFlashHistoryFileName, text);
  // The overlong line goes at once (no reader would take it); the damaged one stays until its turn.
  ASSERT_TRUE(AppendFlashHistory(machine, Entry(kMaxHistoryEntries - 1)));
  FlashHistory history = ReadFlashHistory(machine);
  EXPECT_EQ(history.entries.size(), kMaxHistoryEntries - 1);
  ASSERT_EQ(history.damaged.size(), 1u);
  EXPECT_EQ(history.damaged[0].line, 1u);
  EXPECT_EQ(NextHistoryBoot(history), kMaxHistoryEntries);

  // The first append pushes out the damaged line, the repeated boot adds nothing, and the last
  // pushes out boot 1, so the entries run from 2 to kMaxHistoryEntries + 1.
  for (std::uint64_t boot : {kMaxHistoryEntries, kMaxHistoryEntries, kMaxHistoryEntries + 1})
    ASSERT_TRUE(AppendFlashHistory(machine, Entry(boot)));
  history = ReadFlashHistory(machine);
  EXPECT_TRUE(history.damaged.empty());
  ASSERT_EQ(history.entries.size(), kMaxHistoryEntries);
  EXPECT_EQ(history.entries.front().boot, 2u);
  EXPECT_EQ(history.entries.back(), Entry(kMaxHistoryEntries + 1));
}

}  // namespace
}  // namespace qvn::tools
