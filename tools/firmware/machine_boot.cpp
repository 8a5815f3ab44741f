// SPDX-License-Identifier: MIT
#include "tools/firmware/machine_boot.h"

#include <chrono>
#include <iostream>

#include "posix/atomic_file.h"
#include "posix/utc_time.h"
#include "support/message_line.h"
#include "support/report_line.h"
#include "tools/firmware/boot_journal.h"
#include "tools/firmware/crash_point.h"
#include "tools/firmware/flash_facts.h"
#include "tools/firmware/flasher_boots.h"
#include "tools/firmware/flasher_record.h"
#include "tools/firmware/simulated_flasher.h"

namespace qvn::tools {
namespace {

// The claimed target, or nullopt when the file is there but cannot be read as one.
std::optional<BootTarget> ReadClaimedTarget(const machine::MachineDir& machine) {
  const auto document = machine::ReadStateJson(machine.held(), machine.booting());
  if (!document || !*document) return std::nullopt;
  return BootTargetFromJson(**document);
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
  const nlohmann::ordered_json::json_pointer at(std::string("/registry/services/") +
                                                machine::kQvnService + "/" +
                                                machine::kQvnVersionProperty);
  if (!document.contains(at) || !document.at(at).is_string()) return std::nullopt;
  return document.at(at).get<std::string>();
}

void StoreFlashResult(nlohmann::ordered_json& document, const BootJournal& journal) {
  auto& services = document["registry"]["services"];
  if (journal.flashedVersion)
    services[machine::kQvnService][machine::kQvnVersionProperty] = *journal.flashedVersion;
  services[machine::kNvramService][machine::kFlasherResultProperty] = {{"data", journal.recordHex}};
}

std::string Bounded(const std::string& text) { return MessageLine(text, kMaxHistoryTextBytes); }

// The boot's history entry, numbered on from what the history holds.
FlashHistoryEntry HistoryEntryOf(const machine::MachineDir& machine,
                                 const std::optional<BootTarget>& target, const FlashPlan& plan,
                                 const FlashReport& report) {
  const FlashOutcome outcome = plan.ending.outcome;
  FlashHistoryEntry entry;
  entry.boot = NextHistoryBoot(ReadFlashHistory(machine));
  entry.time = posix::UtcNowText(posix::UtcPrecision::kSeconds);
  if (target) entry.firmware = Bounded(std::filesystem::path(target->payload).filename().string());
  entry.fromVersion = Bounded(plan.heading.fromVersion);
  if (outcome != FlashOutcome::kCouldNotStart) entry.toVersion = Bounded(plan.heading.toVersion);
  entry.outcome = outcome;
  entry.record = RecordToHex(report.record);
  if (report.staged.signatureRefused) entry.refused = Bounded(report.staged.problem);
  return entry;
}

// The history is the person's account of the flashes: a file that cannot be written is said on
// standard error and does not stop the boot, whose result the machine must keep.
void AppendToHistory(const machine::MachineDir& machine, const FlashHistoryEntry& entry) {
  if (const auto appended = AppendFlashHistory(machine, entry); !appended)
    std::cerr << ReportLine(kMachineProgram,
                            "the flash history is not kept: " + appended.error().message)
              << std::endl;
}

// machine.json is the updater's input: what the firmware writes must keep it loadable. Answers
// the file's new model once it is written.
Result<machine::MachineConfig> WriteMachineJson(const machine::MachineDir& machine,
                                                const nlohmann::ordered_json& document) {
  auto parsed = machine::ParseMachineConfig(document.dump(), machine.machineJson().string());
  if (!parsed) return Fail("the flash result would damage machine.json: " + parsed.error().message);
  if (auto written = machine::WriteStateJson(machine.held(), machine.machineJson(), document);
      !written)
    return std::move(written).error();
  return parsed;
}

// Stores the journal's outcome and clears the boot. Every step sets a value rather than changing
// one, so running them again after a kill gives the same state; the journal goes last. loaded is
// machine.json as the boot carries it: it takes the stored outcome once the file holds it, so the
// rest of the boot sees what the boot itself wrote.
Result<std::string> CompleteBoot(const machine::MachineDir& machine, machine::LoadedMachine& loaded,
                                 const BootJournal& journal) {
  CrashPointForTests("store-result");
  nlohmann::ordered_json document = loaded.document;
  StoreFlashResult(document, journal);
  auto stored = WriteMachineJson(machine, document);
  if (!stored) return std::move(stored).error();
  loaded = {std::move(*stored), std::move(document)};
  CrashPointForTests("count-boot");
  if (journal.flasherBoots) {
    if (auto counted = WriteFlasherBoots(machine, *journal.flasherBoots); !counted)
      return std::move(counted).error();
  }
  CrashPointForTests("append-history");
  if (journal.history) AppendToHistory(machine, *journal.history);
  const std::pair<const char*, std::filesystem::path> clearings[] = {
      {"clear-target", machine.booting()},
      {"clear-power", machine.power()},
      {"close-journal", machine.bootJournal()}};
  for (const auto& [crashPoint, file] : clearings) {
    CrashPointForTests(crashPoint);
    if (auto removed = machine::RemoveStateFile(machine.held(), file); !removed)
      return std::move(removed).error();
  }
  return journal.description;
}

// Runs the flasher on the target this boot has claimed and shows it on show's screen; its outcome
// is in the journal before any of it is stored.
Result<std::string> FlashClaimedTarget(const machine::MachineDir& machine,
                                       machine::LoadedMachine& loaded, const FlashShow& show) {
  const auto target = ReadClaimedTarget(machine);
  const auto counted = ReadFlasherBoots(machine);
  if (!counted) return counted.error();
  const std::size_t boots = *counted;
  const FlashReport outcome =
      target ? RunFlasher(machine.held(), *target, EntryForRun(loaded.config.flasher, boots),
                          loaded.config.firmwareKeys)
             : DamagedTargetOutcome();
  const FlashPlan plan =
      MakeFlashPlan(FlashFactsOf(target, CurrentQvnVersion(loaded.document), outcome));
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
  if (auto written = WriteBootJournal(machine, journal); !written)
    return std::move(written).error();
  return CompleteBoot(machine, loaded, journal);
}

}  // namespace

bool BootWasCutShort(const machine::MachineDir& machine) {
  return std::filesystem::exists(machine.bootJournal()) ||
         std::filesystem::exists(machine.booting());
}

// A journal that cannot be read says nothing here: finishing the boot says what is wrong with it.
std::optional<std::string> VersionBeforeCutShortBoot(const machine::MachineDir& machine) {
  const auto journal = ReadBootJournal(machine);
  if (journal && *journal && (*journal)->history) return (*journal)->history->fromVersion;
  return std::nullopt;
}

Result<std::optional<std::string>> FinishInterruptedBoot(const machine::MachineDir& machine,
                                                         machine::LoadedMachine& loaded) {
  const auto journal = ReadBootJournal(machine);
  if (!journal) return journal.error();
  std::optional<Result<std::string>> finished;
  if (*journal)
    finished = CompleteBoot(machine, loaded, **journal);
  else if (std::filesystem::exists(machine.booting()))
    finished = FlashClaimedTarget(machine, loaded, {});
  if (!finished) return std::nullopt;
  if (!*finished) return finished->error();
  return "an interrupted boot finished: " + **finished;
}

Result<std::string> BootMachine(const machine::MachineDir& machine, const FlashShow& show) {
  // machine.json is loaded once and carried through the boot.
  auto loaded = machine::LoadMachine(machine);
  if (!loaded) return loaded.error();
  auto finished = FinishInterruptedBoot(machine, *loaded);
  if (!finished) return std::move(finished).error();
  std::optional<std::string> description = std::move(*finished);
  if (std::filesystem::exists(machine.bootTarget())) {
    // The claim makes this staging the boot's own: a staging that bootmark writes from now on
    // is the next one.
    CrashPointForTests("claim-target");
    if (auto claimed =
            posix::RenameFileDurably(machine.held(), machine.bootTarget(), machine.booting());
        !claimed)
      return std::move(claimed).error();
    const auto flashed = FlashClaimedTarget(machine, *loaded, show);
    if (!flashed) return flashed.error();
    description = (description ? *description + "; then " : "") + *flashed;
  }
  if (auto removed = machine::RemoveStateFile(machine.held(), machine.power()); !removed)
    return std::move(removed).error();
  return description.value_or("nothing staged, the flasher did not run");
}

}  // namespace qvn::tools
