// SPDX-License-Identifier: MIT
// DIR/flash-history.jsonl: any bytes give one entry or one damaged line per line of the last
// kMaxHistoryEntries, whatever pieces the file is read in; an entry reads back from its own line as
// the same entry; the file an append writes reads back as the lines it kept and the new entry, its
// number after the highest; and the table a person reads holds no control characters.
#include <algorithm>
#include <limits>
#include <string>

#include "fuzz/fuzz_target.h"
#include "support/message_line.h"
#include "tools/firmware/flash_history.h"
#include "tools/firmware/history_scan.h"
#include "tools/report/history_text.h"

namespace {

std::size_t LineCount(std::string_view text) {
  const auto feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  return feeds + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

bool Printable(const std::string& table) {
  std::string lines = table;
  std::replace(lines.begin(), lines.end(), '\n', ' ');
  return !qvn::HoldsControlCharacter(lines);
}

// The text read in pieces whose sizes the input's own bytes choose.
qvn::tools::HistoryScan ScanInPieces(std::string_view text) {
  qvn::tools::HistoryScan scan;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t piece = 1 + static_cast<unsigned char>(text[at]) % 61;
    scan.Take(text.substr(at, piece));
    at += piece;
  }
  scan.End();
  return scan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = qvn::fuzz::AsText(data, size);
  const qvn::tools::FlashHistory history = qvn::tools::ParseFlashHistory(text);
  const std::size_t lines = LineCount(text);
  FUZZ_CHECK(history.entries.size() + history.damaged.size() ==
             std::min(lines, qvn::tools::kMaxHistoryEntries));
  FUZZ_CHECK(history.unreadable.has_value() == (lines > qvn::tools::kMaxHistoryEntries));
  const qvn::tools::HistoryScan pieces = ScanInPieces(text);
  const qvn::tools::FlashHistory again = pieces.History();
  FUZZ_CHECK(again.entries == history.entries && again.damaged == history.damaged);
  FUZZ_CHECK(pieces.HighestBoot() == history.highestBoot);

  const std::uint64_t next = qvn::tools::NextHistoryBoot(history);
  FUZZ_CHECK(next > history.highestBoot);
  if (next < std::numeric_limits<std::uint64_t>::max()) {
    qvn::tools::FlashHistoryEntry added;
    added.boot = next;
    added.record = std::string(32, '0');
    const auto written =
        qvn::tools::ParseFlashHistory(pieces.WithLine(qvn::tools::HistoryLine(added)));
    FUZZ_CHECK(!written.unreadable && !written.entries.empty() && written.entries.back() == added);
    FUZZ_CHECK(written.highestBoot == next);
  }
  for (const auto& entry : history.entries) {
    const auto again = qvn::tools::ParseFlashHistory(qvn::tools::HistoryLine(entry) + "\n");
    FUZZ_CHECK(again.damaged.empty() && again.entries.size() == 1 &&
               again.entries.front() == entry);
  }
  const std::string table = qvn::tools::HistoryTable(history);
  FUZZ_CHECK(!table.empty() && table.back() == '\n' && Printable(table));
  return 0;
}
