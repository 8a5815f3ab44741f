// SPDX-License-Identifier: MIT
#include "tools/firmware/boot_journal.h"

#include "tools/firmware/flasher_record.h"

namespace qvn::tools {
namespace {

// Carries a boot journal to and from its JSON state file. Writing puts down the record and
// description, and an optional key only when it has a value; reading checks the types first, so a
// malformed document is refused whole instead of giving a half-filled journal. Both directions
// spell out the keys, so a new field must be added to both.
std::optional<BootJournal> JournalFromJson(const nlohmann::ordered_json& document) {
  if (!document.is_object()) return std::nullopt;
  const auto record = document.find("record");
  const auto description = document.find("description");
  const auto version = document.find("qvn-version");
  const auto boots = document.find("flasher-boots");
  const auto history = document.find("history");
  // Each key is compared with end before its type is asked, as an absent one must not be
  // dereferenced. The record must also decode, although the journal keeps its hex text. A
  // flasher-boots of -1 or 2.5 is not unsigned and refuses the document.
  if (record == document.end() || !record->is_string() ||
      !RecordFromHex(record->get_ref<const std::string&>()) || description == document.end() ||
      !description->is_string() || (version != document.end() && !version->is_string()) ||
      (boots != document.end() && !boots->is_number_unsigned()))
    return std::nullopt;
  BootJournal journal;
  journal.recordHex = record->get<std::string>();
  journal.description = description->get<std::string>();
  if (version != document.end()) journal.flashedVersion = version->get<std::string>();
  if (boots != document.end()) journal.flasherBoots = boots->get<std::size_t>();
  if (history != document.end()) {
    auto entry = HistoryEntryFromJson(*history);
    // An optional entry that is present but unreadable refuses the whole journal.
    if (!entry) return std::nullopt;
    journal.history = std::move(*entry);
  }
  return journal;
}

}  // namespace

Result<std::optional<BootJournal>> ReadBootJournal(const machine::MachineDir& machine) {
  const auto document = machine::ReadStateJson(machine.held(), machine.bootJournal());
  if (!document) return document.error();
  // No document is a success with no journal, unlike a malformed one, which is an error.
  if (!*document) return std::nullopt;
  auto journal = JournalFromJson(**document);
  if (!journal)
    return Fail(machine.bootJournal().string() +
                ": expected {\"record\": HEX, \"description\": TEXT, ...}");
  return journal;
}

Status WriteBootJournal(const machine::MachineDir& machine, const BootJournal& journal) {
  nlohmann::ordered_json document = {{"record", journal.recordHex},
                                     {"description", journal.description}};
  if (journal.flashedVersion) document["qvn-version"] = *journal.flashedVersion;
  if (journal.flasherBoots) document["flasher-boots"] = *journal.flasherBoots;
  if (journal.history) document["history"] = HistoryEntryToJson(*journal.history);
  return machine::WriteStateJson(machine.held(), machine.bootJournal(), document);
}

}  // namespace qvn::tools
