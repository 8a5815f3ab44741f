#include "tools/machine_boot.h"

#include "tools/flasher_boots.h"
#include "tools/flasher_record.h"
#include "tools/simulated_flasher.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

// The staged target, or nullopt when the file is there but cannot be read as one.
std::optional<BootTarget> ReadStagedTarget(const MachineDir& machine) {
  try {
    return BootTargetFromJson(*ReadStateFile(machine.bootTarget()));
  } catch (const ToolError&) {
    return std::nullopt;
  }
}

FlashReport DamagedTargetOutcome() {
  FlashReport outcome;
  outcome.record = MakeFlasherRecord(kResourcesLine, kEfiLoadError);
  outcome.description = "the flasher could not start: the boot target is damaged; record line " +
                        std::to_string(kResourcesLine);
  return outcome;
}

void StoreFlashReport(nlohmann::ordered_json& document, const FlashReport& outcome) {
  auto& services = document["registry"]["services"];
  if (outcome.flashedVersion) services["VorlixQVN"]["qvn-version"] = *outcome.flashedVersion;
  services["VorlixEFINVRAM"]["QvnFlasherResult"] = {{"data", RecordToHex(outcome.record)}};
}

// machine.json is the updater's input: what the firmware writes must keep it loadable.
void WriteMachineJson(const MachineDir& machine, const nlohmann::ordered_json& document) {
  std::string error;
  if (!sim::ParseMachineConfig(document.dump(), machine.machineJson().string(), error))
    throw ToolError("the flash result would damage machine.json: " + error);
  WriteStateFile(machine.machineJson(), document);
}

}  // namespace

std::string BootMachine(const MachineDir& machine) {
  LoadedMachine loaded = LoadMachine(machine);
  nlohmann::ordered_json& document = loaded.document;
  std::string description = "nothing staged, the flasher did not run";
  if (std::filesystem::exists(machine.bootTarget())) {
    const auto target = ReadStagedTarget(machine);
    const std::size_t boots = ReadFlasherBoots(machine);
    const FlashReport outcome = target
                                    ? RunFlasher(*target, EntryForRun(loaded.config.flasher, boots))
                                    : DamagedTargetOutcome();
    StoreFlashReport(document, outcome);
    WriteMachineJson(machine, document);
    if (target) WriteFlasherBoots(machine, boots + 1);
    RemoveStateFile(machine.bootTarget());
    description = outcome.description;
  }
  RemoveStateFile(machine.power());
  return description;
}

}  // namespace qvn::tools
