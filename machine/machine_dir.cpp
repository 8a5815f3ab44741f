// SPDX-License-Identifier: MIT
#include "machine/machine_dir.h"

#include <cstdlib>

#include "machine/machine_layout.h"
#include "posix/atomic_file.h"

namespace qvn::machine {

// Opens a machine folder for its tools: the environment names it, a MachineDir pairs the path with
// the root that its files are opened through, and loading checks the layout before parsing
// anything. dir_ is declared before held_, so held_ is built from the path already moved into
// dir_.
MachineDir::MachineDir(std::filesystem::path dir) : dir_(std::move(dir)), held_(dir_) {}

Result<MachineDir> MachineFromEnvironment() {
  const char* dir = std::getenv(kMachineVariable);
  // An empty value counts as unset; an empty path would make every machine file relative to the
  // current directory.
  if (dir == nullptr || *dir == '\0')
    return Fail(std::string(kMachineVariable) + " does not name a machine");
  return MachineDir(dir);
}

Result<LoadedMachine> LoadMachine(const MachineDir& machine) {
  // Both checks come before exists(), which follows links: a dangling machine.json link is
  // reported as a link, not as a missing machine.
  if (const auto link = LinkInMachine(machine.dir()))
    return Fail(*link, ErrorKind::kUnusableMachine);
  if (const auto unusable = UnusableStateFile(machine.dir()))
    return Fail(*unusable, ErrorKind::kUnusableMachine);
  std::error_code failure;
  if (!std::filesystem::exists(machine.machineJson(), failure))
    return Fail("there is no machine in " + machine.dir().string() +
                    " (no machine.json); create one with: qvn-machine init " +
                    machine.dir().string(),
                ErrorKind::kUnusableMachine);
  auto config = LoadMachineConfig(machine);
  if (!config) return std::move(config).error();
  // The second read fetches the raw document for editing; the file may have vanished or broken
  // since the first.
  auto document = ReadStateJson(machine.held(), machine.machineJson());
  if (!document || !*document)
    return Fail(machine.machineJson().string() + ": changed while it was read",
                ErrorKind::kUnusableMachine);
  return LoadedMachine{std::move(*config), std::move(**document)};
}

// On a read-only file system removing fails even where there is nothing to remove: only a file
// that is there makes the failure one.
Status RemoveStateFile(const posix::Root& root, const std::filesystem::path& path) {
  std::error_code failure;
  auto removed = posix::RemoveFileDurably(root, path);
  // symlink_status looks at the name itself, so a dangling link still counts as present and the
  // failure is returned.
  if (!removed && std::filesystem::symlink_status(path, failure).type() ==
                      std::filesystem::file_type::not_found)
    return {};
  return removed;
}

}  // namespace qvn::machine
