// SPDX-License-Identifier: MIT
#include "tools/firmware/flash_history.h"

#include <fcntl.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "machine/state_json.h"
#include "posix/atomic_file.h"
#include "posix/beneath.h"
#include "posix/file_chunks.h"
#include "support/message_line.h"
#include "tools/firmware/flasher_record.h"
#include "tools/firmware/history_scan.h"

namespace qvn::tools {
namespace {

using Json = nlohmann::ordered_json;

// Converts flash history entries to JSON lines and back, and reads and appends the history file.
// Reading and appending both run the file through one HistoryScan, which hands each finished line
// to HistoryEntryOfLine here, so a line counts as an entry by the same rules everywhere. An append
// writes a whole new file from the lines the scan kept, and it writes nothing when the file cannot
// be read or already holds the entry.
constexpr FlashOutcome kOutcomes[] = {FlashOutcome::kWritten, FlashOutcome::kAborted,
                                      FlashOutcome::kError, FlashOutcome::kCouldNotStart};

// Compares against OutcomeWord, so the words are spelled in one place; an outcome missing from
// kOutcomes could be written but not read back.
std::optional<FlashOutcome> OutcomeOfWord(const std::string& word) {
  for (const FlashOutcome outcome : kOutcomes)
    if (word == OutcomeWord(outcome)) return outcome;
  return std::nullopt;
}

bool Text(const Json& json, const char* key, std::string& into) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return false;
  into = it->get<std::string>();
  return true;
}

// Takes only a non-negative whole number: -1, 1.0 and "1" are all refused.
bool Number(const Json& json, const char* key, std::uint64_t& into) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_number_unsigned()) return false;
  into = it->get<std::uint64_t>();
  return true;
}

// The history's bytes in order, the file opened beneath the machine folder without following links.
bool ReadHistoryInChunks(const machine::MachineDir& machine,
                         const std::function<void(std::string_view)>& take) {
  // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO.
  const auto fd = posix::OpenPath(machine.held(), machine.history(), O_RDONLY | O_NONBLOCK);
  return fd && posix::ReadOpenFileInChunks(fd->get(), take).has_value();
}

// What a pass over the whole file finds. A file that is there but cannot be read is named as
// such: nothing is taken from it, and nothing replaces it.
struct HistoryFile {
  HistoryScan scan;
  std::optional<std::string> unreadable;
};

HistoryFile ScanHistoryFile(const machine::MachineDir& machine,
                            std::optional<FlashHistoryEntry> wanted = std::nullopt) {
  HistoryFile file{HistoryScan(std::move(wanted)), std::nullopt};
  std::error_code error;
  // Looks at the link itself, so a dangling link counts as a file that is there and goes on to the
  // open instead of passing for an empty history.
  if (!std::filesystem::exists(std::filesystem::symlink_status(machine.history(), error)))
    return file;
  if (!ReadHistoryInChunks(machine, [&](std::string_view bytes) { file.scan.Take(bytes); })) {
    // A read that fails partway has already fed some lines to the scan; a fresh scan drops them.
    file.scan = HistoryScan();
    file.unreadable = "cannot be read";
    return file;
  }
  file.scan.End();
  return file;
}

}  // namespace

const char* OutcomeWord(FlashOutcome outcome) {
  switch (outcome) {
    case FlashOutcome::kWritten:
      return "written";
    case FlashOutcome::kAborted:
      return "aborted";
    case FlashOutcome::kError:
      return "error";
    case FlashOutcome::kCouldNotStart:
      return "could not start";
  }
  // Reached only by a value outside the enumerators.
  return "error";
}

// A missing toVersion is written as null because the reader insists on the "to" key, while
// "refused" is left out altogether when there is none.
Json HistoryEntryToJson(const FlashHistoryEntry& entry) {
  Json json = {{"boot", entry.boot},
               {"time", entry.time},
               {"firmware", entry.firmware},
               {"from", entry.fromVersion},
               {"to", entry.toVersion ? Json(*entry.toVersion) : Json()},
               {"outcome", OutcomeWord(entry.outcome)},
               {"record", entry.record},
               {"duration_ms", entry.durationMs}};
  if (entry.refused) json["refused"] = *entry.refused;
  return json;
}

Json FlashHistoryToJson(const FlashHistory& history) {
  Json entries = Json::array();
  for (const auto& entry : history.entries) entries.push_back(HistoryEntryToJson(entry));
  Json damaged = Json::array();
  for (const auto& line : history.damaged)
    damaged.push_back({{"line", line.line}, {"problem", line.problem}});
  return {{"limit", kMaxHistoryEntries},
          {"entries", entries},
          {"damaged", damaged},
          {"unreadable", history.unreadable ? Json(*history.unreadable) : Json()}};
}

// The indent of -1 keeps the object on one line, and line feeds inside texts are escaped, so an
// entry cannot spread over two lines. The replace handler puts a substitute character for bytes
// that are not UTF-8, where the default would throw.
std::string HistoryLine(const FlashHistoryEntry& entry) {
  return HistoryEntryToJson(entry).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Result<FlashHistoryEntry> HistoryEntryFromJson(const Json& json) {
  FlashHistoryEntry entry;
  std::string outcome;
  const auto notAnEntry = [] {
    return Fail(
        "expected {\"boot\": N, \"time\", \"firmware\", \"from\", \"to\", \"outcome\", "
        "\"record\", \"duration_ms\"}");
  };
  // The test for "to" must come before the lookups below: the subscript on a const object requires
  // the key to exist.
  if (!json.is_object() || !Number(json, "boot", entry.boot) || !Text(json, "time", entry.time) ||
      !Text(json, "firmware", entry.firmware) || !Text(json, "from", entry.fromVersion) ||
      !Text(json, "outcome", outcome) || !Text(json, "record", entry.record) ||
      !Number(json, "duration_ms", entry.durationMs) || !json.contains("to"))
    return notAnEntry();
  if (json["to"].is_string())
    entry.toVersion = json["to"].get<std::string>();
  else if (!json["to"].is_null())
    return notAnEntry();
  const auto word = OutcomeOfWord(outcome);
  if (!word) return Fail("unknown outcome \"" + outcome + "\"");
  entry.outcome = *word;
  // The decoded bytes are only a check; the entry keeps the text as it was written.
  if (!RecordFromHex(entry.record)) return Fail("the record is not sixteen bytes in hex");
  if (json.contains("refused")) {
    if (!json["refused"].is_string()) return Fail("\"refused\" is not a text");
    entry.refused = json["refused"].get<std::string>();
  }
  // The next boot is numbered one more than the highest: a number that has no next is no entry.
  if (entry.boot == std::numeric_limits<std::uint64_t>::max())
    return Fail("the boot number " + std::to_string(entry.boot) + " has no next");
  return entry;
}

// The empty and length checks come before parsing, so an overlong line is refused by its size
// alone.
Result<FlashHistoryEntry> HistoryEntryOfLine(std::string_view line) {
  if (line.empty()) return Fail("an empty line");
  if (line.size() > kMaxHistoryLineBytes)
    return Fail("longer than " + std::to_string(kMaxHistoryLineBytes) + " bytes");
  const auto json = machine::ParseStateJson(line);
  if (!json) return json.error();
  return HistoryEntryFromJson(*json);
}

// Uses the same scan as the file reader, with the whole text as a single piece.
FlashHistory ParseFlashHistory(std::string_view text) {
  HistoryScan scan;
  scan.Take(text);
  scan.End();
  FlashHistory history = scan.History();
  history.highestBoot = scan.HighestBoot();
  return history;
}

FlashHistory ReadFlashHistory(const machine::MachineDir& machine) {
  const HistoryFile file = ScanHistoryFile(machine);
  FlashHistory history = file.scan.History();
  history.highestBoot = file.scan.HighestBoot();
  // Assigned only on a failed read, so that the scan's own note about a file of too many lines is
  // not overwritten.
  if (file.unreadable) history.unreadable = file.unreadable;
  return history;
}

// highestBoot covers entries that have dropped out of the list, and the loop covers a history
// whose highestBoot was left at 0. An empty history gives 1, and a highest of 7 gives 8. The sum
// does not wrap for entries that were read, as the reader refuses the largest number.
std::uint64_t NextHistoryBoot(const FlashHistory& history) {
  std::uint64_t highest = history.highestBoot;
  for (const auto& entry : history.entries) highest = std::max(highest, entry.boot);
  return highest + 1;
}

Status AppendFlashHistory(const machine::MachineDir& machine, const FlashHistoryEntry& entry) {
  const HistoryFile file = ScanHistoryFile(machine, entry);
  if (file.unreadable)
    return Fail(machine.history().string() + ": " + *file.unreadable + "; it is left as it is");
  // The entry is already there, which counts as success, so repeating an append is harmless.
  if (file.scan.Holds()) return {};
  const std::string line = HistoryLine(entry);
  // A reader would call such a line damaged, so it is refused before it is stored. The line feed
  // is not counted: 4096 bytes pass, 4097 fail.
  if (line.size() > kMaxHistoryLineBytes)
    return Fail("the flash history entry of boot " + std::to_string(entry.boot) +
                " is longer than " + std::to_string(kMaxHistoryLineBytes) + " bytes");
  return posix::WriteFileAtomically(machine.held(), machine.history(), file.scan.WithLine(line));
}

}  // namespace qvn::tools
