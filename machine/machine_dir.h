// SPDX-License-Identifier: MIT
// Every path of a machine directory: its files, its own file system and the fixed system paths in
// it, for the simulated host and the machine's tools alike.
#pragma once

#include <filesystem>
#include <string>

#include "machine/machine_config.h"
#include "machine/machine_directory.h"
#include "machine/state_json.h"
#include "posix/beneath.h"
#include "support/result.h"

namespace qvn::machine {

class MachineDir {
 public:
  explicit MachineDir(std::filesystem::path dir);

  const std::filesystem::path& dir() const { return dir_; }
  // The root every file of the machine is opened with: resolved beneath dir, no link followed.
  const posix::Root& held() const { return held_; }
  std::filesystem::path machineJson() const { return dir_ / kMachineFileName; }
  std::filesystem::path bootTarget() const { return dir_ / kBootTargetFileName; }
  std::filesystem::path power() const { return dir_ / kPowerFileName; }
  std::filesystem::path loginItems() const { return dir_ / kLoginItemsFileName; }
  std::filesystem::path flasherBoots() const { return dir_ / kFlasherBootsFileName; }
  std::filesystem::path booting() const { return dir_ / kBootingFileName; }
  std::filesystem::path bootJournal() const { return dir_ / kBootJournalFileName; }
  std::filesystem::path history() const { return dir_ / kFlashHistoryFileName; }
  std::filesystem::path consoleLog() const { return dir_ / kConsoleLogFileName; }
  std::filesystem::path root() const { return dir_ / kRootDirName; }
  // A fixed system path of the machine, or a relative one: root() followed by the path.
  std::filesystem::path underRoot(const std::filesystem::path& systemPath) const {
    return UnderRoot(dir_, systemPath);
  }

 private:
  std::filesystem::path dir_;
  posix::Root held_;
};

// The machine the updater's privileged launch names in QVN_MACHINE.
Result<MachineDir> MachineFromEnvironment();

struct LoadedMachine {
  MachineConfig config;             // as the strict loader reads it
  nlohmann::ordered_json document;  // the file as it stands, key order kept, for editing
};

// Loads machine.json; an unusable file, or a machine in which a name of the layout is a link,
// fails with the one line and kUnusableMachine.
Result<LoadedMachine> LoadMachine(const MachineDir& machine);

// Removes a state file; a missing file is fine, on a read-only file system too.
Status RemoveStateFile(const posix::Root& root, const std::filesystem::path& path);

}  // namespace qvn::machine
