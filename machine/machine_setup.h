// SPDX-License-Identifier: MIT
// Creating a new simulated machine: its machine.json, its file system with the system-version
// record and the machine's tools, and an empty login-item list.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "machine/firmware_signature.h"
#include "machine/machine_dir.h"
#include "machine/machine_directory.h"
#include "support/result.h"

namespace qvn::machine {

// The public half of the build's test signing key, which signs the bundle's test firmware.
FirmwareKey BuildFirmwareKey();

// What a new machine is made with: its model, its QVN's firmware version, its OS version and the
// keys its firmware trusts (nullopt: none held, payloads are flashed unchecked).
struct NewMachineSettings {
  std::string model = "Corvallent1,1";
  std::string qvnVersion = "1.23f17";
  std::string osVersion = "10.5.8";
  std::optional<FirmwareKeys> firmwareKeys;
};

// The settings of a machine as `qvn-machine init` and the updater's default machine make it: the
// defaults above, its firmware trusting the build's test key.
NewMachineSettings BuildMachineSettings();

// The machine.json text of a new machine: the model at the device-tree root, the QVN with its
// version, the NVRAM service without a flash record, the AC adapter connected, and the firmware's
// keys when it holds any list.
std::string NewMachineJson(const NewMachineSettings& settings);

// Removes what interrupted atomic writes of the machine's own files left beside them.
void RemoveInterruptedWrites(const MachineDir& machine);

// The folder beside qvn-machine (in the build tree and in the bundle) that holds the machine's own
// tools, the programs bootmark and shutdown that every new machine gets a copy of.
inline constexpr const char* kMachineToolsDirName = "machine-tools";

// The machine-tools folder of the programs in programDir.
inline std::filesystem::path MachineToolsDir(const std::filesystem::path& programDir) {
  return programDir / kMachineToolsDirName;
}

// Called with the name of each step of a setup before it runs ("write-record", "write-login-items",
// "write-history", "copy-bootmark", "copy-shutdown", "write-machine"): where tests cut it off.
using SetupStepHook = std::function<void(std::string_view step)>;

// Creates (or re-creates) the machine at dir, first removing what interrupted writes left.
// toolsDir holds the programs bootmark and shutdown, copied in (as regular files of the machine)
// as root/usr/sbin/bootmark and root/sbin/shutdown. The files are flushed to disk together, with
// machine.json last, so a crash leaves either no machine.json or a whole machine.
Status InitMachine(const std::filesystem::path& dir, const NewMachineSettings& settings,
                   const std::filesystem::path& toolsDir, const SetupStepHook& beforeStep = {});

}  // namespace qvn::machine
