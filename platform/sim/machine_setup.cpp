/*
 * Lays out the directory that stands for a simulated machine. InitMachine makes the system folders
 * first, then clears what interrupted writes left, then writes the records and copies one
 * executable to two tool paths. The writes are joined by &&, so the first failure skips the rest.
 * NewMachineJson only builds text and touches no file.
 */
#include "platform/sim/machine_setup.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/sim/atomic_file.h"
#include "platform/sim/machine_config.h"

namespace qvn::sim {
namespace {

bool MakeFolders(const std::filesystem::path& dir, std::string& error) {
  // /etc needs no entry of its own: making /etc/launch-agents creates it too, and the
  // system-version record is written there. A folder that already exists is no failure, so a setup
  // can be repeated.
  for (const char* folder : {kLaunchAgentsPath, "/usr/sbin", "/sbin"}) {
    std::error_code failure;
    std::filesystem::create_directories(UnderRoot(dir, folder), failure);
    if (failure) {
      error = UnderRoot(dir, folder).string() + ": cannot create: " + failure.message();
      return false;
    }
  }
  return true;
}

}  // namespace

std::string NewMachineJson(const NewMachineSettings& settings) {
  // The ordered type keeps the keys as written here instead of sorting them. A braced list of
  // pairs that start with a string becomes an object, so {"Flags", 7} ends up as {"Flags": 7}.
  const nlohmann::ordered_json machine = {
      {"registry",
       {{"entries", {{kDeviceTreeRoot, {{kModelProperty, {{"data-string", settings.model}}}}}}},
        {"services",
         {{kQvnService, {{kQvnVersionProperty, settings.qvnVersion}}},
          {kNvramService, nlohmann::ordered_json::object()}}}}},
      {"power",
       {{"battery_info", nlohmann::ordered_json::array({{{"Flags", 7}}})},
        {"active_battery", true},
        {"battery_description", {{"Current Capacity", 90}}}}}};
  return machine.dump(2) + "\n";
}

void RemoveInterruptedWrites(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  // These are the names of the finished files, not of their temporaries. A file missing from both
  // lists keeps its leftovers.
  for (const char* name :
       {kMachineFileName, kLoginItemsFileName, kBootTargetFileName, kPowerFileName,
        kFlasherBootsFileName, kBootingFileName, kBootJournalFileName, kFlashHistoryFileName})
    files.push_back(dir / name);
  for (const char* systemPath : {kSystemVersionRecordPath, kBootmarkToolPath, kShutdownToolPath})
    files.push_back(UnderRoot(dir, systemPath));
  RemoveAbandonedTemporaries(files);
}

bool InitMachine(const std::filesystem::path& dir, const NewMachineSettings& settings,
                 const std::filesystem::path& toolExecutable, std::string& error) {
  if (!MakeFolders(dir, error)) return false;
  RemoveInterruptedWrites(dir);
  // Only the first line follows the settings: osVersion 10.5.8 gives ProductVersion=10.5.8, while
  // the build stays the same.
  const std::string record =
      "ProductVersion=" + settings.osVersion + "\nProductBuildVersion=9L31a\n";
  // machine.json comes last: a machine is there once it exists, so a setup that fails half-way
  // is made again at the next attempt.
  return WriteFileAtomically(UnderRoot(dir, kSystemVersionRecordPath), record, error) &&
         WriteFileAtomically(dir / kLoginItemsFileName, "[]\n", error) &&
         WriteFileAtomically(dir / kFlashHistoryFileName, "", error) &&
         CopyFileAtomically(toolExecutable, UnderRoot(dir, kBootmarkToolPath), error) &&
         CopyFileAtomically(toolExecutable, UnderRoot(dir, kShutdownToolPath), error) &&
         WriteFileAtomically(dir / kMachineFileName, NewMachineJson(settings), error);
}

}  // namespace qvn::sim
