#include "platform/sim/machine_setup.h"
#include "tools/machine_commands.h"
#include "tools/machine_dir.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

const char kUsage[] = "usage: qvn-machine init DIR [--model M] [--qvn-version V] [--os V]";

// The values end up as lines of the system-version record and texts of machine.json: a control
// character would break the record's lines.
const std::string& PrintableValue(const std::string& flag, const std::string& value) {
  for (char c : value)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      throw ToolError(flag + ": the value holds a control character");
  if (value.empty()) throw ToolError(flag + ": the value is empty");
  return value;
}

sim::MachineSpec ParseSpec(const std::vector<std::string>& args) {
  sim::MachineSpec spec;
  for (std::size_t i = 1; i < args.size(); i += 2) {
    const std::string& flag = args[i];
    if (i + 1 >= args.size()) throw ToolError(flag + " needs a value; " + kUsage);
    const std::string& value = PrintableValue(flag, args[i + 1]);
    if (flag == "--model")
      spec.model = value;
    else if (flag == "--qvn-version")
      spec.qvnVersion = value;
    else if (flag == "--os")
      spec.osVersion = value;
    else
      throw ToolError("unknown argument '" + flag + "'; " + kUsage);
  }
  return spec;
}

}  // namespace

int InitCommand(const std::vector<std::string>& args) {
  if (args.empty()) throw ToolError(kUsage);
  const MachineDir machine(args[0]);
  const sim::MachineSpec spec = ParseSpec(args);
  std::error_code failure;
  if (std::filesystem::exists(machine.machineJson(), failure))
    throw ToolError(machine.dir().string() + " already holds a machine; remove it first");
  std::string error;
  if (!sim::InitMachine(machine.dir(), spec, OwnExecutable(), error)) throw ToolError(error);
  return kExitOk;
}

std::filesystem::path OwnExecutable() { return std::filesystem::read_symlink("/proc/self/exe"); }

}  // namespace qvn::tools
