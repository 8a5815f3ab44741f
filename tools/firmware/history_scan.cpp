// SPDX-License-Identifier: MIT
#include "tools/firmware/history_scan.h"

#include <algorithm>

#include "support/message_line.h"

namespace qvn::tools {

// Splits a history's bytes into lines and judges each one as it ends. Take gathers a line across
// pieces, EndLine files it, and End must follow the last piece before the results are asked for.
// Two bounded queues are kept: one of recent lines as read, for History, and one of raw text
// without overlong lines, for WithLine.
HistoryScan::HistoryScan(std::optional<FlashHistoryEntry> wanted) : wanted_(std::move(wanted)) {}

void HistoryScan::Take(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    // A line past the limit is damaged whatever follows: its bytes are not kept.
    if (!overlong_ && line_.size() + piece.size() > kMaxHistoryLineBytes) {
      overlong_ = true;
      line_.clear();
    }
    if (!overlong_) line_.append(piece);
    // No line feed yet: the partial line waits in line_ for the next piece.
    if (end == std::string_view::npos) return;
    EndLine();
    bytes.remove_prefix(end + 1);
  }
}

void HistoryScan::End() {
  // An overlong line has an empty line_, so the flag must be tested too.
  if (!line_.empty() || overlong_) EndLine();
}

void HistoryScan::EndLine() {
  ReadLine read{++lines_, std::nullopt, ""};
  auto entry = overlong_ ? Result<FlashHistoryEntry>(Fail(
                               "longer than " + std::to_string(kMaxHistoryLineBytes) + " bytes"))
                         : HistoryEntryOfLine(line_);
  if (entry) {
    highestBoot_ = std::max(highestBoot_, entry->boot);
    holds_ = holds_ || (wanted_ && entry->boot == wanted_->boot && entry->time == wanted_->time);
    read.entry = std::move(*entry);
  } else {
    read.problem = MessageLine(entry.error().message);
  }
  last_.push_back(std::move(read));
  if (last_.size() > kMaxHistoryEntries) last_.pop_front();
  if (!overlong_) {
    lastKept_.push_back(std::move(line_));
    if (lastKept_.size() > kMaxHistoryEntries) lastKept_.pop_front();
  }
  // The text may have been moved from, so it is cleared before the next line is gathered.
  line_.clear();
  overlong_ = false;
}

FlashHistory HistoryScan::History() const {
  FlashHistory history;
  for (const ReadLine& read : last_) {
    if (read.entry)
      history.entries.push_back(*read.entry);
    else
      history.damaged.push_back({read.number, read.problem});
  }
  if (lines_ > kMaxHistoryEntries)
    history.unreadable = "holds " + std::to_string(lines_) + " lines: only the last " +
                         std::to_string(kMaxHistoryEntries) + " are read";
  return history;
}

std::string HistoryScan::WithLine(const std::string& line) const {
  // With 100 lines kept, skip is 1, so 99 old lines and the new one make 100; with 99 kept, none
  // is skipped.
  const std::size_t skip =
      lastKept_.size() >= kMaxHistoryEntries ? lastKept_.size() - kMaxHistoryEntries + 1 : 0;
  std::string text;
  for (std::size_t i = skip; i < lastKept_.size(); ++i) text.append(lastKept_[i]).append("\n");
  return text + line + "\n";
}

}  // namespace qvn::tools
