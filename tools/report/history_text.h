// SPDX-License-Identifier: MIT
// The flash history as a person reads it: the table of `qvn-machine history`, the line `show` gives
// the last entry, and the outcome in words that the journey report uses too. Every outside text is
// a message line (escaped and bounded).
#pragma once

#include <cstdint>
#include <string>

#include "tools/firmware/flash_history.h"

namespace qvn::tools {

// "written", "aborted at line 0 (error 0x8000000000000015)", "failed at line 300 (error ...)",
// "could not start: line 411, error 0x8000000000000001".
std::string OutcomeInWords(const FlashHistoryEntry& entry);

// How long a flash took, as the history's "Took" column says it: "10.8 s".
std::string DurationText(std::uint64_t milliseconds);

// "last boot 2, 2024-05-01T10:00:00Z: r41.qvn 1.23f17 → 1.23f20, written; 2 entries", or "none";
// with the damaged lines counted.
std::string LastEntryLine(const FlashHistory& history);

// The table, newest first, with a line naming each damaged line, ending in a line feed.
std::string HistoryTable(const FlashHistory& history);

}  // namespace qvn::tools
