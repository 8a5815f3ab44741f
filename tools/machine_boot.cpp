#include "tools/machine_boot.h"

#include <chrono>
#include <iostream>

#include "support/message_line.h"
#include "tools/boot_journal.h"
#include "tools/crash_point.h"
#include "tools/flasher_boots.h"
#include "tools/flasher_record.h"
#include "tools/simulated_flasher.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

// The claimed target, or nullopt when the file is there but cannot be read as one.
std::optional<BootTarget> ReadClaimedTarget(const MachineDir& machine) {
  try {
    return BootTargetFromJson(*ReadStateFile(machine.booting()));
  } catch (const ToolError&) {
    return std::nullopt;
  }
}

FlashReport DamagedTargetOutcome() {
  FlashReport outcome;
  outcome.record = MakeFlasherRecord(kResourcesLine, kFlashLoadError);
  outcome.description = "the flasher could not start: the boot target is damaged; record line " +
                        std::to_string(kResourcesLine);
  return outcome;
}

// The QVN's version as machine.json holds it before the flash.
std::optional<std::string> CurrentQvnVersion(const nlohmann::ordered_json& document) {
  const nlohmann::ordered_json::json_pointer at("/registry/services/VorlixQVN/qvn-version");
  if (!document.contains(at) || !document.at(at).is_string()) return std::nullopt;
  return document.at(at).get<std::string>();
}

void StoreFlashResult(nlohmann::ordered_json& document, const BootJournal& journal) {
  auto& services = document["registry"]["services"];
  if (journal.flashedVersion)
    services[machine::kQvnService][machine::kQvnVersionProperty] = *journal.flashedVersion;
  services[machine::kNvramService][machine::kFlasherResultProperty] = {{"data", journal.recordHex}};
}

FlashOutcome OutcomeOf(const FlashPlan& plan, const FlashReport& report) {
  if (!plan.started) return FlashOutcome::kCouldNotStart;
  if (report.flashedVersion) return FlashOutcome::kWritten;
  return report.record.error() == kFlashAborted ? FlashOutcome::kAborted : FlashOutcome::kError;
}

std::string Bounded(const std::string& text) { return MessageLine(text, kMaxHistoryTextBytes); }

// The boot's history entry, numbered on from what the history holds.
FlashHistoryEntry HistoryEntryOf(const MachineDir& machine, const std::optional<BootTarget>& target,
                                 const FlashPlan& plan, const FlashReport& report) {
  FlashHistoryEntry entry;
  entry.boot = NextHistoryBoot(ReadFlashHistory(machine));
  entry.time = UtcNow();
  if (target) entry.firmware = Bounded(std::filesystem::path(target->payload).filename().string());
  entry.fromVersion = Bounded(plan.heading.fromVersion);
  if (plan.started) entry.toVersion = Bounded(plan.heading.toVersion);
  entry.outcome = OutcomeOf(plan, report);
  entry.record = RecordToHex(report.record);
  return entry;
}

// The history is the person's account of the flashes: a file that cannot be written is said on
// standard error and does not stop the boot, whose result the machine must keep.
void AppendToHistory(const MachineDir& machine, const FlashHistoryEntry& entry) try {
  AppendFlashHistory(machine, entry);
} catch (const ToolError& error) {
  std::cerr << "qvn-machine: "
            << MessageLine(std::string("the flash history is not kept: ") + error.what())
            << std::endl;
}

// machine.json is the updater's input: what the firmware writes must keep it loadable.
void WriteMachineJson(const MachineDir& machine, const nlohmann::ordered_json& document) {
  if (const auto parsed =
          machine::ParseMachineConfig(document.dump(), machine.machineJson().string());
      !parsed)
    throw ToolError("the flash result would damage machine.json: " + parsed.error().message);
  WriteStateFile(machine.machineJson(), document);
}

// Stores the journal's outcome and clears the boot. Every step sets a value rather than changing
// one, so running them again after a kill gives the same state; the journal goes last.
std::string CompleteBoot(const MachineDir& machine, const BootJournal& journal) {
  CrashPointForTests("store-result");
  LoadedMachine loaded = LoadMachine(machine);
  StoreFlashResult(loaded.document, journal);
  WriteMachineJson(machine, loaded.document);
  CrashPointForTests("count-boot");
  if (journal.flasherBoots) WriteFlasherBoots(machine, *journal.flasherBoots);
  CrashPointForTests("append-history");
  if (journal.history) AppendToHistory(machine, *journal.history);
  CrashPointForTests("clear-target");
  RemoveStateFile(machine.booting());
  CrashPointForTests("clear-power");
  RemoveStateFile(machine.power());
  CrashPointForTests("close-journal");
  RemoveStateFile(machine.bootJournal());
  return journal.description;
}

// Runs the flasher on the target this boot has claimed and shows it on show's screen; its outcome
// is in the journal before any of it is stored.
std::string FlashClaimedTarget(const MachineDir& machine, const FlashShow& show) {
  const LoadedMachine loaded = LoadMachine(machine);
  const auto target = ReadClaimedTarget(machine);
  const std::size_t boots = ReadFlasherBoots(machine);
  const FlashReport outcome = target
                                  ? RunFlasher(*target, EntryForRun(loaded.config.flasher, boots))
                                  : DamagedTargetOutcome();
  const FlashPlan plan = MakeFlashPlan(target, CurrentQvnVersion(loaded.document), outcome);
  FlashHistoryEntry entry = HistoryEntryOf(machine, target, plan, outcome);
  const auto started = std::chrono::steady_clock::now();
  PlayFlash(plan, show);
  entry.durationMs =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - started)
                                     .count());
  const BootJournal journal{outcome.flashedVersion, RecordToHex(outcome.record),
                            target ? std::optional<std::size_t>(boots + 1) : std::nullopt,
                            outcome.description, entry};
  CrashPointForTests("write-journal");
  WriteBootJournal(machine, journal);
  return CompleteBoot(machine, journal);
}

}  // namespace

bool BootWasCutShort(const MachineDir& machine) {
  return std::filesystem::exists(machine.bootJournal()) ||
         std::filesystem::exists(machine.booting());
}

std::optional<std::string> VersionBeforeCutShortBoot(const MachineDir& machine) {
  try {
    const auto journal = ReadBootJournal(machine);
    if (journal && journal->history) return journal->history->fromVersion;
  } catch (const ToolError&) {
    // Finishing the boot says what is wrong with the journal.
  }
  return std::nullopt;
}

std::optional<std::string> FinishInterruptedBoot(const MachineDir& machine) {
  if (const auto journal = ReadBootJournal(machine))
    return "an interrupted boot finished: " + CompleteBoot(machine, *journal);
  if (std::filesystem::exists(machine.booting()))
    return "an interrupted boot finished: " + FlashClaimedTarget(machine, {});
  return std::nullopt;
}

std::string BootMachine(const MachineDir& machine, const FlashShow& show) {
  LoadMachine(machine);
  std::optional<std::string> description = FinishInterruptedBoot(machine);
  if (std::filesystem::exists(machine.bootTarget())) {
    // The claim makes this staging the boot's own: a staging that bootmark writes from now on
    // is the next one.
    CrashPointForTests("claim-target");
    RenameStateFile(machine.bootTarget(), machine.booting());
    description = (description ? *description + "; then " : "") + FlashClaimedTarget(machine, show);
  }
  RemoveStateFile(machine.power());
  return description.value_or("nothing staged, the flasher did not run");
}

}  // namespace qvn::tools
