#include "tools/machine_dir.h"

#include <cstdlib>

#include "platform/sim/atomic_file.h"
#include "platform/sim/beneath.h"
#include "platform/sim/machine_layout.h"
#include "tools/tool_error.h"

namespace qvn::tools {

MachineDir::MachineDir(std::filesystem::path dir) : dir_(std::move(dir)) { sim::HoldFolder(dir_); }

MachineDir MachineFromEnvironment() {
  const char* dir = std::getenv(sim::kMachineVariable);
  if (dir == nullptr || *dir == '\0')
    throw ToolError(std::string(sim::kMachineVariable) + " does not name a machine");
  return MachineDir(dir);
}

LoadedMachine LoadMachine(const MachineDir& machine) {
  if (const auto link = sim::LinkInMachine(machine.dir()))
    throw ToolError(*link, kExitUnusableMachine);
  std::error_code failure;
  if (!std::filesystem::exists(machine.machineJson(), failure))
    throw ToolError("there is no machine in " + machine.dir().string() +
                        " (no machine.json); create one with: qvn-machine init " +
                        machine.dir().string(),
                    kExitUnusableMachine);
  std::string error;
  auto config = sim::LoadMachineConfig(machine.dir(), error);
  if (!config) throw ToolError(error, kExitUnusableMachine);
  auto document = sim::ReadStateJson(machine.machineJson(), error);
  if (!document)
    throw ToolError(machine.machineJson().string() + ": changed while it was read",
                    kExitUnusableMachine);
  return {std::move(*config), std::move(*document)};
}

std::optional<nlohmann::ordered_json> ReadStateFile(const std::filesystem::path& path) {
  std::string error;
  auto document = sim::ReadStateJson(path, error);
  if (!error.empty()) throw ToolError(error);
  return document;
}

void WriteStateFile(const std::filesystem::path& path, const nlohmann::ordered_json& document) {
  std::string error;
  if (!sim::WriteStateJson(path, document, error)) throw ToolError(error);
}

// On a read-only file system removing fails even where there is nothing to remove: only a file
// that is there makes the failure one.
void RemoveStateFile(const std::filesystem::path& path) {
  std::string error;
  std::error_code failure;
  if (!sim::RemoveFileDurably(path, error) &&
      std::filesystem::symlink_status(path, failure).type() !=
          std::filesystem::file_type::not_found)
    throw ToolError(error);
}

void RenameStateFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::string error;
  if (!sim::RenameFileDurably(from, to, error)) throw ToolError(error);
}

}  // namespace qvn::tools
