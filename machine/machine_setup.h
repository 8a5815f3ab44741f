// Creating a new simulated machine: its machine.json, its file system with the system-version
// record and the machine's tools, and an empty login-item list.
#pragma once

#include <filesystem>
#include <string>

#include "machine/machine_directory.h"
#include "support/result.h"

namespace qvn::machine {

// What a new machine is made with: its model, its QVN's firmware version and its OS version.
struct NewMachineSettings {
  std::string model = "Corvallent1,1";
  std::string qvnVersion = "1.23f17";
  std::string osVersion = "10.5.8";
};

// The machine.json text of a new machine: the model at the device-tree root, the QVN with its
// version, the NVRAM service without a flash record, the AC adapter connected.
std::string NewMachineJson(const NewMachineSettings& settings);

// Removes what interrupted atomic writes of the machine's own files left beside them.
void RemoveInterruptedWrites(const std::filesystem::path& dir);

// Creates (or re-creates) the machine at dir, first removing what interrupted writes left.
// toolExecutable is the multi-call tool that is copied in as root/usr/sbin/bootmark and
// root/sbin/shutdown.
Status InitMachine(const std::filesystem::path& dir, const NewMachineSettings& settings,
                   const std::filesystem::path& toolExecutable);

}  // namespace qvn::machine
