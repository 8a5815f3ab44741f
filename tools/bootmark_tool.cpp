#include <filesystem>

#include "tools/boot_target.h"
#include "tools/machine_dir.h"
#include "tools/machine_tools.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

// The file's absolute path, so that the firmware finds it whatever folder bootmark ran in.
std::string ExistingFile(const std::string& flag, const std::string& path) {
  std::error_code failure;
  if (!std::filesystem::is_regular_file(path, failure))
    throw ToolError(flag + ": no such file: " + path);
  return std::filesystem::absolute(path).string();
}

// "-clear" alone: the firmware starts nothing staged at the next boot.
bool IsClearForm(const std::vector<std::string>& args) {
  for (const auto& arg : args)
    if (arg == "-clear") {
      if (args.size() != 1) throw ToolError("-clear takes no other argument");
      return true;
    }
  return false;
}

}  // namespace

int RunBootmark(const std::vector<std::string>& args) {
  const MachineDir machine = MachineFromEnvironment();
  LoadMachine(machine);
  if (IsClearForm(args)) {
    // One step, so a reader sees the target whole or not at all; a link there is removed itself.
    RemoveStateFile(machine.bootTarget());
    return kExitOk;
  }
  BootTarget target = ParseBootmarkArguments(args);
  target.firmware = ExistingFile("-firmware", target.firmware);
  target.payload = ExistingFile("-payload", target.payload);
  WriteStateFile(machine.bootTarget(), BootTargetToJson(target));
  return kExitOk;
}

}  // namespace qvn::tools
