/*
 * Reaches a machine's state files through machine/ and turns each failed result there into a
 * ToolError, so callers get plain values and need no checks of their own. LoadMachine's failures
 * carry kExitUnusableMachine; the other functions name no exit status.
 */
#include "tools/machine_dir.h"

#include <cstdlib>

#include "machine/atomic_file.h"
#include "machine/beneath.h"
#include "machine/machine_layout.h"
#include "tools/tool_error.h"

namespace qvn::tools {

// HoldFolder must be given dir_, since the parameter has already been moved from.
MachineDir::MachineDir(std::filesystem::path dir) : dir_(std::move(dir)) {
  machine::HoldFolder(dir_);
}

MachineDir MachineFromEnvironment() {
  const char* dir = std::getenv(machine::kMachineVariable);
  // An empty value is refused like an unset one: joined to an empty path, the file names would
  // resolve against the working directory.
  if (dir == nullptr || *dir == '\0')
    throw ToolError(std::string(machine::kMachineVariable) + " does not name a machine");
  return MachineDir(dir);
}

LoadedMachine LoadMachine(const MachineDir& machine) {
  // The link check comes before the first look at machine.json, so no file is read through a link
  // it would report.
  if (const auto link = machine::LinkInMachine(machine.dir()))
    throw ToolError(*link, kExitUnusableMachine);
  std::error_code failure;
  // With the error code exists does not throw; a failed query answers false and is reported as a
  // missing machine.
  if (!std::filesystem::exists(machine.machineJson(), failure))
    throw ToolError("there is no machine in " + machine.dir().string() +
                        " (no machine.json); create one with: qvn-machine init " +
                        machine.dir().string(),
                    kExitUnusableMachine);
  auto config = machine::LoadMachineConfig(machine.dir());
  if (!config) throw ToolError(config.error().message, kExitUnusableMachine);
  // This is a second read of the file, so it may fail or find nothing although the config has just
  // loaded.
  auto document = machine::ReadStateJson(machine.machineJson());
  if (!document || !*document)
    throw ToolError(machine.machineJson().string() + ": changed while it was read",
                    kExitUnusableMachine);
  return {std::move(*config), std::move(**document)};
}

std::optional<nlohmann::ordered_json> ReadStateFile(const std::filesystem::path& path) {
  auto document = machine::ReadStateJson(path);
  if (!document) throw ToolError(document.error().message);
  // An empty optional goes on to the caller; only a failed read throws.
  return std::move(*document);
}

void WriteStateFile(const std::filesystem::path& path, const nlohmann::ordered_json& document) {
  if (const auto written = machine::WriteStateJson(path, document); !written)
    throw ToolError(written.error().message);
}

// On a read-only file system removing fails even where there is nothing to remove: only a file
// that is there makes the failure one.
void RemoveStateFile(const std::filesystem::path& path) {
  std::error_code failure;
  // symlink_status does not follow links, so a dangling link still counts as a file that is there.
  const auto removed = machine::RemoveFileDurably(path);
  if (!removed && std::filesystem::symlink_status(path, failure).type() !=
                      std::filesystem::file_type::not_found)
    throw ToolError(removed.error().message);
}

void RenameStateFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (const auto renamed = machine::RenameFileDurably(from, to); !renamed)
    throw ToolError(renamed.error().message);
}

}  // namespace qvn::tools
