// SPDX-License-Identifier: MIT
#include "tools/report/machine_state.h"

#include "machine/power_request.h"
#include "machine/system_version_record.h"
#include "support/message_line.h"
#include "tools/firmware/flasher_boots.h"
#include "tools/firmware/flasher_record.h"

namespace qvn::tools {
namespace {

// An owner that is not in the table gives nullptr, which ValueText, LastFlashText and
// LastFlashOutcome all show as "none".
const RegistryValue* Property(const std::map<std::string, RegistryValue>& table,
                              const std::string& owner, const std::string& name) {
  const auto it = table.find(owner);
  return it == table.end() ? nullptr : it->second.Find(name);
}

// A registry value as a person reads it: texts and numbers as they are, byte strings that hold
// a zero-terminated text as that text, other byte strings in hex.
std::string ValueText(const RegistryValue* value) {
  if (value == nullptr) return "none";
  switch (value->kind) {
    case kRegistryKindString:
      return value->text;
    case kRegistryKindNumber:
      return std::to_string(value->number);
    case kRegistryKindBoolean:
      return value->boolean ? "true" : "false";
    case kRegistryKindData: {
      const auto& data = value->data;
      // Only the last byte is tested and dropped: 31 2E 32 00 reads as "1.2", while 31 2E 32 is
      // shown in hex. The test for empty data must come first, since back() needs at least one
      // byte.
      if (!data.empty() && data.back() == 0) return std::string(data.begin(), data.end() - 1);
      return "bytes " + BytesToHex(data.data(), data.size());
    }
    default:
      return "(a dictionary or array)";
  }
}

// An interrupted flash keeps the stored spelling in report.json, as machine.json and the history
// file spell it; what a person reads says "interrupted", as the flash screen does.
constexpr const char* kStoredWord = "aborted";
constexpr const char* kPersonWord = "interrupted";

// Null, a value of another kind and bytes that do not decode all give nullopt. Callers that must
// tell "none" from "unreadable" test for null before they call it.
std::optional<QVNUpdaterResult> Record(const RegistryValue* value) {
  if (value == nullptr || value->kind != kRegistryKindData) return std::nullopt;
  return RecordFromData(value->data);
}

std::string LastFlashText(const RegistryValue* value) {
  if (value == nullptr) return "none";
  const auto record = Record(value);
  // The raw value is shown with the complaint, so a person can still see what was stored.
  if (!record) return "unreadable record (" + ValueText(value) + ")";
  return DescribeRecord(*record) + ": " + MeaningText(*record);
}

std::string LastFlashOutcome(const RegistryValue* value, const char* interrupted) {
  if (value == nullptr) return "none";
  const auto record = Record(value);
  if (!record) return "unreadable";
  if (record->error() == 0) return "success";
  if (record->error() == kFlashAborted) return interrupted;
  return "error line " + std::to_string(record->line());
}

// A record that cannot be read, one that is not there and one without a version read differently.
// Version 1.2 with build 3A4 gives "1.2 (3A4)"; without a build it is "1.2", and without a version
// "? (3A4)".
std::string OsText(const machine::MachineDir& machine) {
  const auto read = machine::ReadSystemVersionRecord(machine);
  if (!read) return "unknown (" + MessageLine(read.error().message) + ")";
  const auto& record = *read;
  if (!record) return "unknown (no system-version record)";
  const auto version = record->find("ProductVersion");
  const auto build = record->find("ProductBuildVersion");
  const std::string versionText = version == record->end() ? "?" : version->second;
  return build == record->end() || build->second.empty() ? versionText
                                                         : versionText + " (" + build->second + ")";
}

std::string Damaged(const Error& error) { return "damaged (" + MessageLine(error.message) + ")"; }

std::string FlasherPlanText(const std::vector<machine::FlasherOutcome>& plan,
                            const char* interrupted) {
  std::string text;
  for (const auto& entry : plan) {
    if (!text.empty()) text += ", then ";
    switch (entry.result) {
      case machine::FlasherResult::kSuccess:
        text += "success";
        break;
      case machine::FlasherResult::kAborted:
        text += interrupted;
        break;
      case machine::FlasherResult::kError:
        text += "error at line " + std::to_string(entry.line);
        break;
    }
  }
  return text.empty() ? "success" : text;
}

// Fills either the list or the reason it is damaged, so an empty list without a reason means that
// there are no login items.
void ReadLoginItemsInto(const machine::MachineDir& machine, MachineState& state) {
  auto items = machine::ReadLoginItems(machine.held(), machine.loginItems());
  if (items)
    state.loginItems = std::move(*items);
  else
    state.loginItemsDamaged = Damaged(items.error());
}

// There are three results: no file leaves both fields unset, a target that can be used sets
// bootTarget, and anything else sets bootTargetDamaged. The journey report depends on this,
// because it says "nothing staged" only when both are unset.
void ReadBootTargetInto(const machine::MachineDir& machine, MachineState& state) {
  const auto document = machine::ReadStateJson(machine.held(), machine.bootTarget());
  if (!document) {
    state.bootTargetDamaged = Damaged(document.error());
    return;
  }
  if (!*document) return;
  state.bootTarget = BootTargetFromJson(**document);
  // The file was read as JSON here but does not describe a boot target, so there is no error
  // message to add.
  if (!state.bootTarget) state.bootTargetDamaged = "damaged";
}

std::string PowerRequestText(const machine::MachineDir& machine) {
  const auto request = machine::ReadPowerRequest(machine);
  if (!request) return Damaged(request.error());
  return *request ? (*request)->requested + " (by " + (*request)->by + ")" : std::string("none");
}

std::string FlasherBootsText(const machine::MachineDir& machine) {
  const auto boots = ReadFlasherBoots(machine);
  // A count that cannot be read becomes text in the state, like the other damaged parts, and does
  // not fail ReadMachineState.
  if (!boots) return "flasher boots " + Damaged(boots.error());
  return std::to_string(*boots) + " flasher boot(s) so far";
}

}  // namespace

Result<MachineState> ReadMachineState(const machine::MachineDir& machine) {
  const auto loaded = machine::LoadMachine(machine);
  // The only failure passed on to the caller. The model, version, last flash and flasher plan all
  // come from this one load, while the remaining parts are read from their own records below and
  // report their damage in their own fields.
  if (!loaded) return loaded.error();
  const auto& registry = loaded->config.registry;
  const auto* record =
      Property(registry.services, machine::kNvramService, machine::kFlasherResultProperty);
  MachineState state;
  state.model =
      ValueText(Property(registry.entries, machine::kDeviceTreeRoot, machine::kModelProperty));
  state.os = OsText(machine);
  state.qvnVersion =
      ValueText(Property(registry.services, machine::kQvnService, machine::kQvnVersionProperty));
  state.lastFlash = LastFlashText(record);
  // The record is decoded once for each spelling: the stored word for report.json and the other
  // for text that a person reads. The flasher plan below is treated the same way.
  state.lastFlashOutcome = LastFlashOutcome(record, kStoredWord);
  state.lastFlashOutcomeInWords = LastFlashOutcome(record, kPersonWord);
  ReadLoginItemsInto(machine, state);
  ReadBootTargetInto(machine, state);
  state.powerRequest = PowerRequestText(machine);
  state.flasherPlan = FlasherPlanText(loaded->config.flasher, kStoredWord);
  state.flasherPlanInWords = FlasherPlanText(loaded->config.flasher, kPersonWord);
  state.flasherBoots = FlasherBootsText(machine);
  return state;
}

}  // namespace qvn::tools
