#include "machine/machine_setup.h"

#include <fcntl.h>

#include <cerrno>
#include <functional>
#include <nlohmann/json.hpp>
#include <system_error>

#include "machine/atomic_file.h"
#include "machine/beneath.h"
#include "machine/machine_config.h"
#include "machine/machine_layout.h"
#include "machine/unique_fd.h"

namespace qvn::machine {
namespace {

// The machine folder itself is made as named; its own folders beneath it, none through a link.
Status MakeFolders(const std::filesystem::path& dir) {
  std::error_code failure;
  std::filesystem::create_directories(dir, failure);
  if (failure) return Fail(dir.string() + ": cannot create: " + failure.message());
  const UniqueFd folder(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (const char* systemFolder : {kLaunchAgentsPath, "/usr/sbin", "/sbin"}) {
    const auto relative = UnderRoot("", systemFolder);
    if (!folder || !MakeFoldersBeneath(folder.get(), relative))
      return Fail(BeneathProblem(dir, relative, errno));
  }
  return {};
}

}  // namespace

FirmwareKey BuildFirmwareKey() {
  static const FirmwareKey key = *FirmwareKeyFromHex(QVN_BUILD_FIRMWARE_KEY);
  return key;
}

NewMachineSettings BuildMachineSettings() {
  NewMachineSettings settings;
  settings.firmwareKeys = FirmwareKeys{BuildFirmwareKey()};
  return settings;
}

std::string NewMachineJson(const NewMachineSettings& settings) {
  nlohmann::ordered_json machine = {
      {"registry",
       {{"entries", {{kDeviceTreeRoot, {{kModelProperty, {{"data-string", settings.model}}}}}}},
        {"services",
         {{kQvnService, {{kQvnVersionProperty, settings.qvnVersion}}},
          {kNvramService, nlohmann::ordered_json::object()}}}}},
      {"power",
       {{"battery_info", nlohmann::ordered_json::array({{{"Flags", 7}}})},
        {"active_battery", true},
        {"battery_description", {{"Current Capacity", 90}}}}}};
  if (settings.firmwareKeys) {
    auto& keys = machine["firmware_keys"] = nlohmann::ordered_json::array();
    for (const FirmwareKey& key : *settings.firmwareKeys) keys.push_back(FirmwareKeyHex(key));
  }
  return machine.dump(2) + "\n";
}

void RemoveInterruptedWrites(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const char* name :
       {kMachineFileName, kLoginItemsFileName, kBootTargetFileName, kPowerFileName,
        kFlasherBootsFileName, kBootingFileName, kBootJournalFileName, kFlashHistoryFileName})
    files.push_back(dir / name);
  for (const char* systemPath : kSystemFilePaths) files.push_back(UnderRoot(dir, systemPath));
  RemoveAbandonedTemporaries(files);
}

Status InitMachine(const std::filesystem::path& dir, const NewMachineSettings& settings,
                   const std::filesystem::path& toolsDir) {
  HoldFolder(dir);
  if (const auto link = LinkInMachine(dir)) return Fail(*link);
  if (auto made = MakeFolders(dir); !made) return made;
  RemoveInterruptedWrites(dir);
  const std::string record =
      "ProductVersion=" + settings.osVersion + "\nProductBuildVersion=9L31a\n";
  // machine.json comes last: a machine is there once it exists, so a setup that fails half-way
  // is made again at the next attempt.
  const std::function<Status()> steps[] = {
      [&] { return WriteFileAtomically(UnderRoot(dir, kSystemVersionRecordPath), record); },
      [&] { return WriteFileAtomically(dir / kLoginItemsFileName, "[]\n"); },
      [&] { return WriteFileAtomically(dir / kFlashHistoryFileName, ""); },
      [&] { return CopyFileAtomically(toolsDir / "bootmark", UnderRoot(dir, kBootmarkToolPath)); },
      [&] { return CopyFileAtomically(toolsDir / "shutdown", UnderRoot(dir, kShutdownToolPath)); },
      [&] { return WriteFileAtomically(dir / kMachineFileName, NewMachineJson(settings)); },
  };
  for (const auto& step : steps)
    if (auto done = step(); !done) return done;
  return {};
}

}  // namespace qvn::machine
