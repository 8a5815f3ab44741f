// SPDX-License-Identifier: MIT
#include "machine/machine_setup.h"

#include <fcntl.h>

#include <cerrno>
#include <functional>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "machine/machine_config.h"
#include "machine/machine_dir.h"
#include "machine/machine_layout.h"
#include "posix/atomic_file.h"
#include "posix/beneath.h"
#include "posix/unique_fd.h"

namespace qvn::machine {
namespace {

// The machine folder itself is made as named; its own folders beneath it, none through a link.
Status MakeFolders(const std::filesystem::path& dir) {
  std::error_code failure;
  // A folder that is already there is no failure, so a setup can be repeated over what an earlier
  // one left.
  std::filesystem::create_directories(dir, failure);
  if (failure) return Fail(dir.string() + ": cannot create: " + failure.message());
  const posix::UniqueFd folder(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (const char* systemFolder : {kLaunchAgentsPath, "/usr/sbin", "/sbin"}) {
    const auto relative = UnderRoot("", systemFolder);
    if (!folder) return Fail(posix::BeneathProblem(dir, relative, errno));
    if (const Status made = posix::MakeFoldersBeneath(folder.get(), relative); !made)
      return Fail(posix::BeneathProblem(dir, relative, made.error().code.value_or(0)));
  }
  return {};
}

}  // namespace

FirmwareKey BuildFirmwareKey() {
  // Parsed once, on the first call, and kept. The build must define the macro as a key that
  // FirmwareKeyFromHex accepts, because the result is dereferenced straight away.
  static const FirmwareKey key = *FirmwareKeyFromHex(QVN_BUILD_FIRMWARE_KEY);
  return key;
}

// Keeps the defaults of NewMachineSettings and adds only the build's key, so the firmware holds
// exactly that one.
NewMachineSettings BuildMachineSettings() {
  NewMachineSettings settings;
  settings.firmwareKeys = FirmwareKeys{BuildFirmwareKey()};
  return settings;
}

std::string NewMachineJson(const NewMachineSettings& settings) {
  // Nested braces become an object when each element is a pair that starts with a string, so
  // {{"Flags", 7}} is {"Flags": 7}. The list around it needs array(), and the service without
  // properties needs object(), since bare braces would give null.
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
  // Without keys the entry is left out, which the loader takes as firmware that flashes unchecked;
  // an engaged but empty list is still written, as [].
  if (settings.firmwareKeys) {
    auto& keys = machine["firmware_keys"] = nlohmann::ordered_json::array();
    for (const FirmwareKey& key : *settings.firmwareKeys) keys.push_back(FirmwareKeyHex(key));
  }
  return machine.dump(2) + "\n";
}

// Covers the state files, machine.json, the history and the system files under root. A file newly
// written through a temporary has to be added here, or its leftovers stay.
void RemoveInterruptedWrites(const MachineDir& machine) {
  std::vector<std::filesystem::path> files = {
      machine.machineJson(),  machine.loginItems(), machine.bootTarget(),  machine.power(),
      machine.flasherBoots(), machine.booting(),    machine.bootJournal(), machine.history()};
  for (const char* systemPath : kSystemFilePaths) files.push_back(machine.underRoot(systemPath));
  posix::RemoveAbandonedTemporaries(machine.held(), files);
}

// Prepares the folder, then runs the steps in table order and returns the first error, leaving the
// files of earlier steps in place. It does not test for an existing machine.json, which the last
// step writes anew.
Status InitMachine(const std::filesystem::path& dir, const NewMachineSettings& settings,
                   const std::filesystem::path& toolsDir, const SetupStepHook& beforeStep) {
  const MachineDir machine(dir);
  const posix::Root& held = machine.held();
  // Comes before any folder is made, since one made through a link would lie outside the machine.
  // On a first setup the folder is absent and the check passes.
  if (const auto link = LinkInMachine(dir)) return Fail(*link);
  if (auto made = MakeFolders(dir); !made) return made;
  // Must run before the steps, so that it can only meet temporaries of earlier runs.
  RemoveInterruptedWrites(machine);
  const std::string record =
      "ProductVersion=" + settings.osVersion + "\nProductBuildVersion=9L31a\n";
  // A machine is there once machine.json exists, so it comes last, and the other files are on disk
  // before it is: its write flushes the whole file system before its rename. A setup that fails or
  // is cut off half-way leaves no machine.json, and is made again at the next attempt.
  constexpr posix::Flush kLater = posix::Flush::kLater;
  const std::pair<const char*, std::function<Status()>> steps[] = {
      {"write-record",
       [&] {
         return posix::WriteFileAtomically(held, machine.underRoot(kSystemVersionRecordPath),
                                           record, 0644, kLater);
       }},
      {"write-login-items",
       [&] {
         return posix::WriteFileAtomically(held, machine.loginItems(), "[]\n", 0644, kLater);
       }},
      {"write-history",
       [&] { return posix::WriteFileAtomically(held, machine.history(), "", 0644, kLater); }},
      {"copy-bootmark",
       [&] {
         return posix::CopyFileAtomically(held, toolsDir / "bootmark",
                                          machine.underRoot(kBootmarkToolPath), 0755, kLater);
       }},
      {"copy-shutdown",
       [&] {
         return posix::CopyFileAtomically(held, toolsDir / "shutdown",
                                          machine.underRoot(kShutdownToolPath), 0755, kLater);
       }},
      {"write-machine",
       [&] {
         return posix::WriteFileAtomically(held, machine.machineJson(), NewMachineJson(settings),
                                           0644, posix::Flush::kWholeFileSystem);
       }},
  };
  for (const auto& [name, step] : steps) {
    // The hook is optional and sees the machine as the earlier steps left it: at "copy-bootmark"
    // the record, login items and history are written, but neither tool is copied by this run yet.
    if (beforeStep) beforeStep(name);
    if (auto done = step(); !done) return done;
  }
  return {};
}

}  // namespace qvn::machine
