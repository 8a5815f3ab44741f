#include "platform/sim/lossless_text.h"
#include "platform/sim/machine_setup.h"
#include "platform/sim/own_executable.h"
#include "tools/machine_commands.h"
#include "tools/machine_dir.h"
#include "tools/machine_hold.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

const char kUsage[] = "usage: qvn-machine init DIR [--model M] [--qvn-version V] [--os V]";

// The values end up as lines of the system-version record and texts of machine.json: a control
// character would break the record's lines, and JSON texts are UTF-8.
const std::string& PrintableValue(const std::string& flag, const std::string& value) {
  for (char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      throw ToolError(flag + ": the value holds a control character");
  if (value.empty()) throw ToolError(flag + ": the value is empty");
  if (!sim::IsValidUtf8(value)) throw ToolError(flag + ": the value is not UTF-8");
  return value;
}

sim::NewMachineSettings ParseNewMachineSettings(const std::vector<std::string>& args) {
  sim::NewMachineSettings settings;
  for (std::size_t i = 1; i < args.size(); i += 2) {
    const std::string& flag = args[i];
    if (i + 1 >= args.size()) throw ToolError(flag + " needs a value; " + kUsage);
    const std::string& value = PrintableValue(flag, args[i + 1]);
    if (flag == "--model")
      settings.model = value;
    else if (flag == "--qvn-version")
      settings.qvnVersion = value;
    else if (flag == "--os")
      settings.osVersion = value;
    else
      throw ToolError("unknown argument '" + flag + "'; " + kUsage);
  }
  return settings;
}

}  // namespace

int InitCommand(const std::vector<std::string>& args) {
  if (args.empty()) throw ToolError(kUsage);
  const MachineDir machine(args[0]);
  const sim::NewMachineSettings settings = ParseNewMachineSettings(args);
  const sim::MachineLock held = HoldNewMachine(machine.dir());
  std::error_code failure;
  if (std::filesystem::exists(machine.machineJson(), failure))
    throw ToolError(machine.dir().string() + " already holds a machine; remove it first");
  std::string error;
  if (!sim::InitMachine(machine.dir(), settings, OwnExecutable(), error)) throw ToolError(error);
  return kExitOk;
}

std::filesystem::path OwnExecutable() {
  std::string error;
  auto executable = sim::OwnExecutable(error);
  if (!executable) throw ToolError(error);
  return std::move(*executable);
}

}  // namespace qvn::tools
