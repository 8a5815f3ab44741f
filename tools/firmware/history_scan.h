// SPDX-License-Identifier: MIT
// One pass over the lines of a flash history, fed in pieces of any size, with memory bounded by the
// history's limits whatever the file's size: every line is read as it ends (so the highest boot
// number is the file's own), and only the last kMaxHistoryEntries lines are kept.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "tools/firmware/flash_history.h"

namespace qvn::tools {

class HistoryScan {
 public:
  // Whether an entry of this boot and time is anywhere in the file is told by Holds().
  explicit HistoryScan(std::optional<FlashHistoryEntry> wanted = std::nullopt);

  void Take(std::string_view bytes);
  // The end of the file: a piece after the last line feed is a line of its own.
  void End();

  // The last kMaxHistoryEntries lines: their entries and damaged lines, numbered as in the file.
  FlashHistory History() const;
  // The highest boot number of the file's entries, 0 without one.
  std::uint64_t HighestBoot() const { return highestBoot_; }
  bool Holds() const { return holds_; }
  // The file as an append leaves it: the last lines a reader can take (none longer than
  // kMaxHistoryLineBytes), as many as leave room for line, then line.
  std::string WithLine(const std::string& line) const;

 private:
  struct ReadLine {
    std::size_t number = 0;  // from 1
    std::optional<FlashHistoryEntry> entry;
    std::string problem;  // when it holds no entry
  };

  void EndLine();

  std::optional<FlashHistoryEntry> wanted_;
  std::string line_;
  bool overlong_ = false;
  std::size_t lines_ = 0;
  std::deque<ReadLine> last_;         // the last lines of any kind
  std::deque<std::string> lastKept_;  // the last lines a reader can take
  std::uint64_t highestBoot_ = 0;
  bool holds_ = false;
};

}  // namespace qvn::tools
