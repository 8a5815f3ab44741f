/*
 * Keeps a machine's flashes in a text file, one JSON object per line with the newest last. Reading
 * takes a bounded start of the file, splits it into lines and parses each by itself, so a damaged
 * line is reported with its number while the others still load. Appending reads the same way,
 * changes nothing when the entry is already there, and otherwise replaces the whole file. The JSON
 * writer and reader mirror each other: a key changed in one must change in the other.
 */
#include "tools/flash_history.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "machine/atomic_file.h"
#include "machine/file_text.h"
#include "support/message_line.h"
#include "tools/boot_journal.h"

namespace qvn::tools {
namespace {

using Json = nlohmann::ordered_json;

// OutcomeOfWord searches this list, so an outcome left out of it could be written but would be
// refused when its line is read back.
constexpr FlashOutcome kOutcomes[] = {FlashOutcome::kWritten, FlashOutcome::kAborted,
                                      FlashOutcome::kError, FlashOutcome::kCouldNotStart};

std::optional<FlashOutcome> OutcomeOfWord(const std::string& word) {
  for (const FlashOutcome outcome : kOutcomes)
    if (word == OutcomeWord(outcome)) return outcome;
  return std::nullopt;
}

// The lines of text; the piece after a final line feed is no line.
std::vector<std::string_view> Lines(std::string_view text) {
  // The views point into the caller's text, which must outlive them. "a\n\nb" gives "a", "" and
  // "b"; "a\n" gives "a" alone.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool Text(const Json& json, const char* key, std::string& into) {
  const auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return false;
  into = it->get<std::string>();
  return true;
}

bool Number(const Json& json, const char* key, std::uint64_t& into) {
  const auto it = json.find(key);
  // Parsed JSON keeps unsigned, negative and fractional numbers apart, so 3 passes while -3 and
  // 3.0 are refused instead of being converted.
  if (it == json.end() || !it->is_number_unsigned()) return false;
  into = it->get<std::uint64_t>();
  return true;
}

Result<FlashHistoryEntry> EntryOfLine(std::string_view line) {
  if (line.empty()) return Fail("an empty line");
  // Checked before parsing, so an overlong line costs no JSON work.
  if (line.size() > kMaxHistoryLineBytes)
    return Fail("longer than " + std::to_string(kMaxHistoryLineBytes) + " bytes");
  const auto json = machine::ParseStateJson(line);
  if (!json) return json.error();
  return HistoryEntryFromJson(*json);
}

struct HistoryFile {
  std::string text;
  std::optional<std::string> unreadable;
};

HistoryFile ReadHistoryFile(const MachineDir& machine) {
  // A history that does not exist yet is empty, not unreadable. symlink_status looks at the link
  // itself, so a link whose target is gone counts as existing and goes on to the read.
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(machine.history(), error)))
    return {};
  // One byte more than the limit is asked for, to tell a file of exactly kMaxHistoryBytes from a
  // longer one; the extra byte is cut off again below.
  auto text = machine::ReadFileStart(machine.history(), kMaxHistoryBytes + 1);
  if (!text) return {"", "cannot be read"};
  if (text->size() <= kMaxHistoryBytes) return {std::move(*text), std::nullopt};
  text->resize(kMaxHistoryBytes);
  return {std::move(*text),
          "longer than " + std::to_string(kMaxHistoryBytes) + " bytes: only its start is read"};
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
  return "error";
}

Json HistoryEntryToJson(const FlashHistoryEntry& entry) {
  // "to" is written even without a version, as null, while "refused" is left out when unset;
  // HistoryEntryFromJson expects just this difference.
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

std::string HistoryLine(const FlashHistoryEntry& entry) {
  // Indent -1 keeps the entry on one line, and line feeds inside its texts are escaped, so an
  // entry cannot split into two. The replace handler substitutes invalid UTF-8, where the default
  // handler would throw.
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
  if (!json.is_object() || !Number(json, "boot", entry.boot) || !Text(json, "time", entry.time) ||
      !Text(json, "firmware", entry.firmware) || !Text(json, "from", entry.fromVersion) ||
      !Text(json, "outcome", outcome) || !Text(json, "record", entry.record) ||
      !Number(json, "duration_ms", entry.durationMs) || !json.contains("to"))
    return notAnEntry();
  // The check above for "to" must come first: json is const, and indexing a const object with an
  // absent key is undefined.
  if (json["to"].is_string())
    entry.toVersion = json["to"].get<std::string>();
  else if (!json["to"].is_null())
    return notAnEntry();
  const auto word = OutcomeOfWord(outcome);
  if (!word) return Fail("unknown outcome \"" + outcome + "\"");
  entry.outcome = *word;
  if (!IsRecordHex(entry.record)) return Fail("the record is not sixteen bytes in hex");
  if (json.contains("refused")) {
    if (!json["refused"].is_string()) return Fail("\"refused\" is not a text");
    entry.refused = json["refused"].get<std::string>();
  }
  return entry;
}

FlashHistory ParseFlashHistory(std::string_view text) {
  FlashHistory history;
  const auto lines = Lines(text);
  for (std::size_t number = 0; number < lines.size(); ++number) {
    if (auto entry = EntryOfLine(lines[number]))
      history.entries.push_back(std::move(*entry));
    else
      history.damaged.push_back({number + 1, MessageLine(entry.error().message)});
  }
  return history;
}

FlashHistory ReadFlashHistory(const MachineDir& machine) {
  HistoryFile file = ReadHistoryFile(machine);
  FlashHistory history = ParseFlashHistory(file.text);
  // Set after parsing, which knows only the text. A file over the limit therefore yields both the
  // entries of its start and the reason the rest is absent.
  history.unreadable = std::move(file.unreadable);
  return history;
}

std::uint64_t NextHistoryBoot(const FlashHistory& history) {
  // The highest number counts, not the last line's: boots 4, 7 and 5 give 8, and a history without
  // entries gives 1.
  std::uint64_t highest = 0;
  for (const auto& entry : history.entries) highest = std::max(highest, entry.boot);
  return highest + 1;
}

Status AppendFlashHistory(const MachineDir& machine, const FlashHistoryEntry& entry) {
  const HistoryFile file = ReadHistoryFile(machine);
  const FlashHistory history = ParseFlashHistory(file.text);
  // Boot and time together identify an entry, so repeating an append after it was stored succeeds
  // without adding a second line.
  const bool there =
      std::any_of(history.entries.begin(), history.entries.end(),
                  [&](const auto& e) { return e.boot == entry.boot && e.time == entry.time; });
  if (there) return {};
  const std::string line = HistoryLine(entry);
  // The same limit as in EntryOfLine, also without the line feed, so a line that reading would
  // refuse for its length is not written.
  if (line.size() > kMaxHistoryLineBytes)
    return Fail("the flash history entry of boot " + std::to_string(entry.boot) +
                " is longer than " + std::to_string(kMaxHistoryLineBytes) + " bytes");
  // Lines no reader would take are dropped; the oldest roll off past the limit.
  std::vector<std::string_view> kept;
  // Only length decides here: a shorter line that does not parse is carried over unchanged and
  // takes up a place. The views point into file.text, which must stay as it is until the new text
  // is built.
  for (const auto kept_line : Lines(file.text))
    if (kept_line.size() <= kMaxHistoryLineBytes) kept.push_back(kept_line);
  // Leaves one place for the new line. If the limit were 100, 103 kept lines would skip 4, and the
  // 99 left plus the new one make 100; 99 kept lines would skip none.
  const std::size_t skip =
      kept.size() >= kMaxHistoryEntries ? kept.size() - kMaxHistoryEntries + 1 : 0;
  std::string text;
  // Each kept line gets its own line feed, so a last line that lacked one does not run into the
  // new entry.
  for (std::size_t i = skip; i < kept.size(); ++i) text.append(kept[i]).append("\n");
  text += line + "\n";
  return machine::WriteFileAtomically(machine.history(), text);
}

std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  // The text ends in Z, which means UTC, so local time would be wrong here. A four-digit year
  // makes 20 characters and the zero byte.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace qvn::tools
