// SPDX-License-Identifier: MIT
// DIR/flash-history.jsonl: one JSON line per boot on which the flasher ran, oldest first. The file
// is replaced atomically at every append and holds at most kMaxHistoryEntries lines: the oldest
// roll off, whatever the size of the file they are read from. A line that cannot be read is named
// and skipped, never fatal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine_dir.h"
#include "support/result.h"
#include "tools/flash_screen/flash_outcome.h"

namespace qvn::tools {

inline constexpr std::size_t kMaxHistoryEntries = 100;
// A longer line is damaged. The reader goes through the whole file, but keeps no more of it than
// its last kMaxHistoryEntries lines.
inline constexpr std::size_t kMaxHistoryLineBytes = 4096;
// Texts from outside (a file name, a version) are kept to this many bytes, as a message line.
inline constexpr std::size_t kMaxHistoryTextBytes = 200;

// "written", "aborted", "error", "could not start": the file's words for the outcome.
const char* OutcomeWord(FlashOutcome outcome);

struct FlashHistoryEntry {
  std::uint64_t boot = 0;                // counted by the history, from 1
  std::string time;                      // UTC, "2024-05-01T10:00:00Z"
  std::string firmware;                  // the payload's file name, "" without a readable target
  std::string fromVersion;               // the QVN's version before the flash, or "unknown"
  std::optional<std::string> toVersion;  // the payload's version, when its header has one
  FlashOutcome outcome = FlashOutcome::kWritten;
  std::string record;            // QvnFlasherResult's sixteen bytes in lower-case hex
  std::uint64_t durationMs = 0;  // how long the flash took, its screen included
  // Why the flasher refused the payload's signature ("refused"; only then in the line).
  std::optional<std::string> refused;

  bool operator==(const FlashHistoryEntry&) const = default;
};

struct DamagedHistoryLine {
  std::size_t line = 0;  // from 1
  std::string problem;

  bool operator==(const DamagedHistoryLine&) const = default;
};

struct FlashHistory {
  std::vector<FlashHistoryEntry> entries;  // oldest first
  std::vector<DamagedHistoryLine> damaged;
  std::optional<std::string> unreadable;  // why the file as a whole cannot be read
  std::uint64_t highestBoot = 0;  // of all the file's entries, those before the last lines included
};

// The entry as one JSON line, without its line feed, its texts bounded as message lines are.
std::string HistoryLine(const FlashHistoryEntry& entry);
nlohmann::ordered_json HistoryEntryToJson(const FlashHistoryEntry& entry);
// The entry a line holds, or what is wrong with it.
Result<FlashHistoryEntry> HistoryEntryOfLine(std::string_view line);
// The entry a line's object holds, or what is wrong with it.
Result<FlashHistoryEntry> HistoryEntryFromJson(const nlohmann::ordered_json& json);
// {"limit": N, "entries": [...oldest first], "damaged": [{"line", "problem"}], "unreadable"}.
nlohmann::ordered_json FlashHistoryToJson(const FlashHistory& history);
// The last kMaxHistoryEntries lines of text: the entries that read, and the damaged ones by number;
// more lines are said in unreadable.
FlashHistory ParseFlashHistory(std::string_view text);

// No file: an empty history.
FlashHistory ReadFlashHistory(const machine::MachineDir& machine);
// The boot number the next entry gets: one more than the highest in the file.
std::uint64_t NextHistoryBoot(const FlashHistory& history);
// Appends entry unless an entry of the same boot and time is anywhere in the file (a boot finished
// after a kill appends what it journaled once). The file is replaced by its last lines that a
// reader takes and the entry; it fails, and the file stays, when it cannot be read or written.
Status AppendFlashHistory(const machine::MachineDir& machine, const FlashHistoryEntry& entry);

}  // namespace qvn::tools
