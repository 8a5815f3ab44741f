#include <iostream>
#include <optional>

#include "platform/automation/message_line.h"
#include "platform/sim/system_version_record.h"
#include "tools/boot_target.h"
#include "tools/flasher_boots.h"
#include "tools/flasher_record.h"
#include "tools/login_item_list.h"
#include "tools/machine_commands.h"
#include "tools/machine_dir.h"
#include "tools/power_request.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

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
      if (!data.empty() && data.back() == 0) return std::string(data.begin(), data.end() - 1);
      return "bytes " + BytesToHex(data.data(), data.size());
    }
    default:
      return "(a dictionary or array)";
  }
}

std::string LastFlashText(const RegistryValue* value) {
  if (value == nullptr) return "none";
  if (value->kind != kRegistryKindData || value->data.size() < QVNUpdaterResult::kSize)
    return "unreadable record (" + ValueText(value) + ")";
  QVNUpdaterResult record;
  std::copy_n(value->data.begin(), QVNUpdaterResult::kSize, record.bytes.begin());
  return DescribeRecord(record) + ": " + sim::FlashRecordMeaning(record.line(), record.error());
}

std::string OsText(const MachineDir& machine) {
  const auto record = sim::ReadSystemVersionRecord(machine.dir());
  if (!record) return "unknown (no system-version record)";
  const auto version = record->find("ProductVersion");
  const auto build = record->find("ProductBuildVersion");
  const std::string versionText = version == record->end() ? "?" : version->second;
  return build == record->end() || build->second.empty() ? versionText
                                                         : versionText + " (" + build->second + ")";
}

// A state file that cannot be read is shown as damaged, with why, and the rest is still shown.
std::string Damaged(const ToolError& error) {
  return "damaged (" + MessageLine(error.what()) + ")";
}

std::string FlasherPlanText(const std::vector<sim::FlasherOutcome>& plan) {
  std::string text;
  for (const auto& entry : plan) {
    if (!text.empty()) text += ", then ";
    switch (entry.result) {
      case sim::FlasherResult::kSuccess:
        text += "success";
        break;
      case sim::FlasherResult::kAborted:
        text += "aborted";
        break;
      case sim::FlasherResult::kError:
        text += "error at line " + std::to_string(entry.line);
        break;
    }
  }
  return text.empty() ? "success" : text;
}

void PrintLoginItems(const MachineDir& machine) try {
  const auto items = ReadLoginItems(machine);
  if (items.empty()) std::cout << "Login items:   none\n";
  for (const auto& item : items)
    std::cout << "Login item:    " << item.name << " (" << item.path << ")\n";
} catch (const ToolError& error) {
  std::cout << "Login items:   " << Damaged(error) << "\n";
}

void PrintBootTarget(const MachineDir& machine) try {
  const auto document = ReadStateFile(machine.bootTarget());
  const auto target = document ? BootTargetFromJson(*document) : std::nullopt;
  if (!document)
    std::cout << "Boot target:   none\n";
  else if (!target)
    std::cout << "Boot target:   damaged\n";
  else
    std::cout << "Boot target:   " << target->firmware << "\n"
              << "  payload:     " << target->payload << "\n"
              << "  options:     " << target->options << "\n";
} catch (const ToolError& error) {
  std::cout << "Boot target:   " << Damaged(error) << "\n";
}

std::string PowerRequestText(const MachineDir& machine) try {
  const auto request = ReadPowerRequest(machine);
  return request ? request->requested + " (by " + request->by + ")" : std::string("none");
} catch (const ToolError& error) {
  return Damaged(error);
}

std::string FlasherBootsText(const MachineDir& machine) try {
  return std::to_string(ReadFlasherBoots(machine)) + " flasher boot(s) so far";
} catch (const ToolError& error) {
  return "flasher boots " + Damaged(error);
}

}  // namespace

int ShowCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) throw ToolError("usage: qvn-machine show DIR");
  const MachineDir machine(args[0]);
  const LoadedMachine loaded = LoadMachine(machine);
  const auto& registry = loaded.config.registry;
  std::cout << "Machine:       " << machine.dir().string() << "\n"
            << "Model:         "
            << ValueText(Property(registry.entries, sim::kDeviceTreeRoot, sim::kModelProperty))
            << "\n"
            << "OS:            " << OsText(machine) << "\n"
            << "QVN version:   "
            << ValueText(Property(registry.services, sim::kQvnService, sim::kQvnVersionProperty))
            << "\n"
            << "Last flash:    "
            << LastFlashText(
                   Property(registry.services, sim::kNvramService, sim::kFlasherResultProperty))
            << "\n";
  PrintLoginItems(machine);
  PrintBootTarget(machine);
  std::cout << "Power request: " << PowerRequestText(machine) << "\n"
            << "Flasher plan:  " << FlasherPlanText(loaded.config.flasher) << "; "
            << FlasherBootsText(machine) << "\n";
  return kExitOk;
}

}  // namespace qvn::tools
