// SPDX-License-Identifier: MIT
#include "tools/report/history_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "platform/ui/text_layout.h"
#include "support/message_line.h"
#include "tools/firmware/flasher_record.h"

namespace qvn::tools {
namespace {

// A cell of the table: escaped, and short enough that a row stays one readable line.
constexpr std::size_t kMaxCellBytes = 64;
// RowOf and the heading row in HistoryTable must both fill this many cells in the same order; a
// missing one would silently become an empty cell.
constexpr std::size_t kColumns = 7;
using Row = std::array<std::string, kColumns>;

std::string Cell(const std::string& text) { return MessageLine(text, kMaxCellBytes); }

// The columns a terminal gives the text: a wide character, as in Japanese, takes two.
std::size_t Width(const std::string& text) { return terminal::Columns(text); }

Row RowOf(const FlashHistoryEntry& entry) {
  return {std::to_string(entry.boot),
          Cell(entry.time),
          Cell(entry.firmware.empty() ? "(unreadable target)" : entry.firmware),
          Cell(entry.fromVersion),
          Cell(entry.toVersion.value_or("unknown")),
          Cell(OutcomeInWords(entry)),
          DurationText(entry.durationMs)};
}

// Widths must be at least those of this row's cells, or the unsigned subtraction for pad would
// wrap; HistoryTable ensures it by measuring each row first. Under the heading "Boot", four
// columns wide, boot 2 gets three blanks in front.
std::string Line(const Row& row, const std::array<std::size_t, kColumns>& widths) {
  std::string line;
  for (std::size_t column = 0; column < kColumns; ++column) {
    const std::size_t pad = widths[column] - Width(row[column]);
    if (column == 0)
      line += std::string(pad, ' ') + row[column];  // numbers to the right
    else if (column + 1 == kColumns)
      line += "  " + std::string(pad, ' ') + row[column];
    else
      line += "  " + row[column] + std::string(pad, ' ');
  }
  return line + "\n";
}

std::string Entries(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

}  // namespace

// One decimal, rounded: 10849 ms becomes "10.8 s". Even the largest count needs only 21
// characters, so the buffer cannot cut it short.
std::string DurationText(std::uint64_t milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(milliseconds) / 1000.0);
  return text;
}

// Record and refusal texts are returned as they stand; RowOf and LastEntryLine pass the result
// through MessageLine, which also bounds its length.
std::string OutcomeInWords(const FlashHistoryEntry& entry) {
  const auto record = RecordFromHex(entry.record);
  // A record that cannot be decoded is quoted in its stored form, so the entry still shows what
  // was kept.
  const std::string fields = record ? DescribeRecord(*record) : "record " + entry.record;
  switch (entry.outcome) {
    case FlashOutcome::kWritten:
      return "written";
    case FlashOutcome::kAborted:
      return "interrupted (" + fields + ")";
    case FlashOutcome::kError:
      return "failed (" + fields + ")";
    case FlashOutcome::kCouldNotStart:
      return "could not start (" + fields + (entry.refused ? ": " + *entry.refused : "") + ")";
  }
  // Reached only by a value outside the named outcomes; the record's fields then stand alone.
  return fields;
}

std::string LastEntryLine(const FlashHistory& history) {
  std::string skipped;
  // Starts with a blank so that it can follow each of the endings below, as in "none (1 damaged
  // line skipped)", and stays empty when no line was damaged.
  if (!history.damaged.empty())
    skipped = " (" + std::to_string(history.damaged.size()) +
              (history.damaged.size() == 1 ? " damaged line" : " damaged lines") + " skipped)";
  // An unreadable file is named here only if it yielded no entries; otherwise the last entry is
  // shown.
  if (history.entries.empty() && history.unreadable)
    return MessageLine("unreadable: the history file " + *history.unreadable) + skipped;
  if (history.entries.empty()) return "none" + skipped;
  // Entries are kept oldest first, so the newest is at the back; HistoryTable walks them in
  // reverse for the same reason.
  const FlashHistoryEntry& last = history.entries.back();
  return MessageLine("last boot " + std::to_string(last.boot) + ", " + last.time + ": " +
                     (last.firmware.empty() ? "unreadable target" : last.firmware) + " " +
                     last.fromVersion + " → " + last.toVersion.value_or("unknown") + ", " +
                     OutcomeInWords(last) + "; " + Entries(history.entries.size()) + skipped);
}

std::string HistoryTable(const FlashHistory& history) {
  std::string text;
  if (history.unreadable) text += "The history file " + MessageLine(*history.unreadable) + ".\n";
  // Problems are listed before the check for entries, so they are shown even when no table
  // follows.
  for (const auto& damaged : history.damaged)
    text += "Damaged line " + std::to_string(damaged.line) +
            " skipped: " + MessageLine(damaged.problem) + "\n";
  if (history.entries.empty()) return text + "No flashes yet.\n";
  // The heading is a row like the others and is measured with them, so a column is never narrower
  // than its title.
  std::vector<Row> rows{{"Boot", "Time (UTC)", "Firmware", "From", "To", "Outcome", "Took"}};
  for (auto entry = history.entries.rbegin(); entry != history.entries.rend(); ++entry)
    rows.push_back(RowOf(*entry));
  std::array<std::size_t, kColumns> widths{};
  // All rows are measured before the first is printed, since the widest cell may be in the last
  // one. The widths start at zero for the maximum to grow from.
  for (const Row& row : rows)
    for (std::size_t column = 0; column < kColumns; ++column)
      widths[column] = std::max(widths[column], Width(row[column]));
  text += Entries(history.entries.size()) + ", newest first:\n";
  for (const Row& row : rows) text += Line(row, widths);
  return text;
}

}  // namespace qvn::tools
