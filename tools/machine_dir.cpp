#include "tools/machine_dir.h"

#include <cstdlib>
#include <utility>

#include "platform/sim/atomic_file.h"
#include "platform/sim/file_text.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::optional<std::string> text = sim::ReadFileText(path);
  if (!text) throw ToolError(path.string() + ": cannot be read");
  return std::move(*text);
}

}  // namespace

MachineDir MachineFromEnvironment() {
  const char* dir = std::getenv("QVN_MACHINE");
  if (dir == nullptr || *dir == '\0') throw ToolError("QVN_MACHINE does not name a machine");
  return MachineDir(dir);
}

LoadedMachine LoadMachine(const MachineDir& machine) {
  std::error_code failure;
  if (!std::filesystem::exists(machine.machineJson(), failure))
    throw ToolError("there is no machine in " + machine.dir().string() +
                        " (no machine.json); create one with: qvn-machine init " +
                        machine.dir().string(),
                    kExitUnusableMachine);
  std::string error;
  auto config = sim::LoadMachineConfig(machine.dir(), error);
  if (!config) throw ToolError(error, kExitUnusableMachine);
  auto document = nlohmann::ordered_json::parse(ReadText(machine.machineJson()), nullptr, false);
  if (document.is_discarded())
    throw ToolError(machine.machineJson().string() + ": changed while it was read",
                    kExitUnusableMachine);
  return {std::move(*config), std::move(document)};
}

std::optional<nlohmann::ordered_json> ReadStateFile(const std::filesystem::path& path) {
  std::error_code failure;
  if (!std::filesystem::exists(path, failure)) return std::nullopt;
  auto document = nlohmann::ordered_json::parse(ReadText(path), nullptr, false);
  if (document.is_discarded()) throw ToolError(path.string() + ": not valid JSON");
  return document;
}

void WriteStateFile(const std::filesystem::path& path, const nlohmann::ordered_json& document) {
  std::string error;
  if (!sim::WriteFileAtomically(path, document.dump(2) + "\n", error)) throw ToolError(error);
}

void RemoveStateFile(const std::filesystem::path& path) {
  std::string error;
  if (!sim::RemoveFileDurably(path, error)) throw ToolError(error);
}

void RenameStateFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::string error;
  if (!sim::RenameFileDurably(from, to, error)) throw ToolError(error);
}

}  // namespace qvn::tools
