#include <iostream>

#include "machine/lossless_text.h"
#include "machine/machine_setup.h"
#include "machine/own_executable.h"
#include "support/message_line.h"
#include "tools/machine_command_line.h"
#include "tools/machine_commands.h"
#include "tools/machine_dir.h"
#include "tools/machine_hold.h"
#include "tools/qvn_version_note.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

// The values end up as lines of the system-version record and texts of machine.json: a control
// character would break the record's lines, and JSON texts are UTF-8.
const std::string& PrintableValue(const std::string& flag, const std::string& value) {
  for (char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      throw ToolError(flag + ": the value holds a control character");
  if (value.empty()) throw ToolError(flag + ": the value is empty");
  if (!machine::IsValidUtf8(value)) throw ToolError(flag + ": the value is not UTF-8");
  return value;
}

void Take(const CommandArguments& read, const std::string& flag, std::string& setting) {
  if (const auto value = read.Value(flag)) setting = PrintableValue(flag, *value);
}

}  // namespace

int InitCommand(const std::vector<std::string>& args) {
  const CommandArguments read = ReadCommandArguments("init", args);
  const MachineDir machine(read.dir);
  machine::NewMachineSettings settings;
  Take(read, "--model", settings.model);
  Take(read, "--qvn-version", settings.qvnVersion);
  Take(read, "--os", settings.osVersion);
  const machine::MachineLock held = HoldNewMachine(machine.dir(), read.Has("--wait"));
  std::error_code failure;
  if (std::filesystem::exists(machine.machineJson(), failure))
    throw ToolError(machine.dir().string() + " already holds a machine; remove it first");
  if (const auto made = machine::InitMachine(machine.dir(), settings, OwnExecutable()); !made)
    throw ToolError(made.error().message);
  // Any version is taken, as scenarios need odd ones; one that is none is named.
  if (const auto note = QvnVersionNote(settings.qvnVersion))
    std::cerr << "qvn-machine: " << MessageLine("--qvn-version " + *note) << std::endl;
  return kExitOk;
}

std::filesystem::path OwnExecutable() {
  auto executable = machine::OwnExecutable();
  if (!executable) throw ToolError(executable.error().message);
  return std::move(*executable);
}

}  // namespace qvn::tools
