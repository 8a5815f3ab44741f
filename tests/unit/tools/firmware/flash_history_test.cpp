// SPDX-License-Identifier: MIT
#include "tools/firmware/flash_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>
#include <vector>

#include "machine/machine_setup.h"
#include "platform/ui/text_layout.h"
#include "tests/unit/tools/temp_dir.h"
#include "tools/report/history_text.h"

namespace qvn::tools {
namespace {

FlashHistoryEntry Entry(std::uint64_t boot) {
  FlashHistoryEntry entry;
  entry.boot = boot;
  entry.time = "2024-05-01T10:00:00Z";
  entry.firmware = "r41.qvn";
  entry.fromVersion = "1.23f17";
  entry.toVersion = "1.23f20";
  entry.record = std::string(32, '0');
  entry.durationMs = 3000;
  return entry;
}

TEST(FlashHistoryTest, ALineThatIsNoEntryIsNamedAndTheOthersStillRead) {
  const std::string good = HistoryLine(Entry(1));
  std::string wrongRecord = good;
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
  wrong.replace(wrong.find("\"the signature"), 42, "7");
  EXPECT_EQ(ParseFlashHistory(wrong + "\n").damaged.size(), 1u) << wrong;
}

// The screen column at which each row's From and Outcome cells start, as a terminal shows them.
std::vector<std::pair<std::size_t, std::size_t>> CellColumns(const std::string& table) {
  std::vector<std::pair<std::size_t, std::size_t>> columns;
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    const auto from = line.find("1.23f17");
    const auto outcome =
        line.find("written") != std::string::npos ? line.find("written") : line.find("interrupted");
    if (from == std::string::npos || outcome == std::string::npos) continue;
    columns.emplace_back(terminal::Columns(line.substr(0, from)),
                         terminal::Columns(line.substr(0, outcome)));
  }
  return columns;
}

// A firmware named in Japanese takes two columns a character, and the cells after it still line
// up; an interrupted flash reads "interrupted" while the file keeps "aborted".
TEST(FlashHistoryTest, TheTableLinesUpWideCharactersAndSaysInterrupted) {
  FlashHistory history;
  history.entries = {Entry(1), Entry(2), Entry(3)};
  history.entries[1].firmware = "ファームウェア.qvn";
  history.entries[1].outcome = FlashOutcome::kAborted;
  history.entries[1].record = "00000000000000001500000000000080";
  history.entries[2].firmware = "r41-é.qvn";
  const std::string table = HistoryTable(history);
  const auto columns = CellColumns(table);
  ASSERT_EQ(columns.size(), 3u) << table;
  EXPECT_EQ(columns[0], columns[1]) << table;
  EXPECT_EQ(columns[0], columns[2]) << table;
  EXPECT_NE(table.find("interrupted (line 0, error 0x8000000000000015)"), std::string::npos)
      << table;
  EXPECT_EQ(table.find("aborted"), std::string::npos) << table;
  EXPECT_NE(HistoryLine(history.entries[1]).find("\"outcome\":\"aborted\""), std::string::npos);
  history.entries.pop_back();
  EXPECT_NE(LastEntryLine(history).find("interrupted (line 0"), std::string::npos);
}

TEST(FlashHistoryTest, TheOldestLinesRollOffAtTheLimitAndAnEntryIsAppendedOnce) {
  TempDir dir;
  const machine::MachineDir machine(dir.path());
  std::string text = "damaged\n" + std::string(kMaxHistoryLineBytes + 1, 'x') + "\n";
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

  for (std::uint64_t boot : {kMaxHistoryEntries, kMaxHistoryEntries, kMaxHistoryEntries + 1})
    ASSERT_TRUE(AppendFlashHistory(machine, Entry(boot)));
  history = ReadFlashHistory(machine);
  EXPECT_TRUE(history.damaged.empty());
  ASSERT_EQ(history.entries.size(), kMaxHistoryEntries);
  EXPECT_EQ(history.entries.front().boot, 2u);
  EXPECT_EQ(history.entries.back(), Entry(kMaxHistoryEntries + 1));
}

std::string Lines(std::uint64_t from, std::uint64_t to) {
  std::string text;
  for (std::uint64_t boot = from; boot <= to; ++boot) text += HistoryLine(Entry(boot)) + "\n";
  return text;
}

std::vector<std::uint64_t> Boots(const FlashHistory& history) {
  std::vector<std::uint64_t> boots;
  for (const auto& entry : history.entries) boots.push_back(entry.boot);
  return boots;
}

std::vector<std::uint64_t> Range(std::uint64_t from, std::uint64_t to) {
  std::vector<std::uint64_t> boots;
  for (std::uint64_t boot = from; boot <= to; ++boot) boots.push_back(boot);
  return boots;
}

// Files far larger than the history's limits, as damage or another program leaves them: the
// reader takes the last lines, the next boot is numbered after the highest in the whole file, and
// an append keeps every entry it read up to the limit.
TEST(FlashHistoryTest, AnyFileKeepsItsNewestEntriesAndNumbersOnFromItsHighest) {
  TempDir dir;
  const machine::MachineDir machine(dir.path());
  const auto append = [&](const std::string& text) {
    dir.Write(machine::kFlashHistoryFileName, text);
    const std::uint64_t next = NextHistoryBoot(ReadFlashHistory(machine));
    EXPECT_TRUE(AppendFlashHistory(machine, Entry(next)));
    return next;
  };
  // A damaged line of 5 MB, then five entries.
  EXPECT_EQ(append(std::string(5'000'000, 'x') + "\n" + Lines(1, 5)), 6u);
  EXPECT_EQ(Boots(ReadFlashHistory(machine)), Range(1, 6));

  // Thousands of entries: the newest stay, numbered on.
  EXPECT_EQ(append(Lines(1, 5000)), 5001u);
  FlashHistory history = ReadFlashHistory(machine);
  EXPECT_EQ(Boots(history), Range(5001 - kMaxHistoryEntries + 1, 5001));
  EXPECT_FALSE(history.unreadable);

  // The highest number is found before the last lines, too.
  const std::string highFirst = HistoryLine(Entry(90000)) + "\n" + Lines(1, 300);
  dir.Write(machine::kFlashHistoryFileName, highFirst);
  history = ReadFlashHistory(machine);
  EXPECT_EQ(Boots(history), Range(201, 300));
  EXPECT_EQ(history.unreadable, "holds 301 lines: only the last 100 are read");
  EXPECT_EQ(append(highFirst), 90001u);

  // Lines of exactly the longest length, the limit of them: all are read and kept.
  std::string longest;
  for (std::uint64_t boot = 1; boot <= kMaxHistoryEntries; ++boot) {
    std::string line = HistoryLine(Entry(boot));
    line.insert(1, kMaxHistoryLineBytes - line.size(), ' ');
    longest += line + "\n";
  }
  dir.Write(machine::kFlashHistoryFileName, longest);
  history = ReadFlashHistory(machine);
  EXPECT_TRUE(history.damaged.empty());
  EXPECT_EQ(Boots(history), Range(1, kMaxHistoryEntries));
  EXPECT_EQ(append(longest), kMaxHistoryEntries + 1);
  EXPECT_EQ(Boots(ReadFlashHistory(machine)), Range(2, kMaxHistoryEntries + 1));
}

TEST(FlashHistoryTest, ABootNumberWithNoNextIsDamagedAndNeverWrapsToZero) {
  const std::string top = HistoryLine(Entry(std::numeric_limits<std::uint64_t>::max()));
  const FlashHistory history =
      ParseFlashHistory(HistoryLine(Entry(7)) + "\n" + top + "\n" + HistoryLine(Entry(3)) + "\n");
  EXPECT_EQ(Boots(history), (std::vector<std::uint64_t>{7, 3}));
  ASSERT_EQ(history.damaged.size(), 1u);
  EXPECT_EQ(history.damaged[0].line, 2u);
  EXPECT_EQ(history.damaged[0].problem, "the boot number 18446744073709551615 has no next");
  EXPECT_EQ(NextHistoryBoot(history), 8u);
  const std::uint64_t highest = std::numeric_limits<std::uint64_t>::max() - 1;
  EXPECT_EQ(NextHistoryBoot(ParseFlashHistory(HistoryLine(Entry(highest)))),
            std::numeric_limits<std::uint64_t>::max());
}

TEST(FlashHistoryTest, AHistoryThatCannotBeReadIsNotReplaced) {
  TempDir dir;
  const machine::MachineDir machine(dir.path());
  std::filesystem::create_directory(machine.history());
  dir.Write(machine::kFlashHistoryFileName + std::string("/kept"), "");
  const auto appended = AppendFlashHistory(machine, Entry(1));
  ASSERT_FALSE(appended);
  EXPECT_EQ(appended.error().message,
            machine.history().string() + ": cannot be read; it is left as it is");
  EXPECT_TRUE(std::filesystem::exists(machine.history() / "kept"));
}

}  // namespace
}  // namespace qvn::tools
