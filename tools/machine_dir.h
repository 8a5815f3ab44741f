// SPDX-License-Identifier: MIT
// The files of a machine directory that the tools read and write (through machine/, where every
// write replaces its file atomically).
#pragma once

#include <filesystem>
#include <string>

#include "machine/machine_config.h"
#include "machine/machine_directory.h"
#include "machine/state_json.h"
#include "support/result.h"

namespace qvn::tools {

class MachineDir {
 public:
  // Holds dir (beneath.h): every file of the machine is resolved beneath it without links.
  explicit MachineDir(std::filesystem::path dir);

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path machineJson() const { return dir_ / machine::kMachineFileName; }
  std::filesystem::path bootTarget() const { return dir_ / machine::kBootTargetFileName; }
  std::filesystem::path power() const { return dir_ / machine::kPowerFileName; }
  std::filesystem::path loginItems() const { return dir_ / machine::kLoginItemsFileName; }
  std::filesystem::path flasherBoots() const { return dir_ / machine::kFlasherBootsFileName; }
  std::filesystem::path booting() const { return dir_ / machine::kBootingFileName; }
  std::filesystem::path bootJournal() const { return dir_ / machine::kBootJournalFileName; }
  std::filesystem::path history() const { return dir_ / machine::kFlashHistoryFileName; }
  std::filesystem::path root() const { return dir_ / machine::kRootDirName; }

 private:
  std::filesystem::path dir_;
};

// The machine the updater's privileged launch names in QVN_MACHINE.
Result<MachineDir> MachineFromEnvironment();

struct LoadedMachine {
  machine::MachineConfig config;    // as the strict loader reads it
  nlohmann::ordered_json document;  // the file as it stands, key order kept, for editing
};

// Loads machine.json; an unusable file, or a machine in which a name of the layout is a link,
// fails with the one line and kUnusableMachine.
Result<LoadedMachine> LoadMachine(const MachineDir& machine);

// Removes a state file; a missing file is fine, on a read-only file system too.
Status RemoveStateFile(const std::filesystem::path& path);

}  // namespace qvn::tools
