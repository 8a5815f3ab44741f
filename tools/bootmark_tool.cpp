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

}  // namespace

int RunBootmark(const std::vector<std::string>& args) {
  const MachineDir machine = MachineFromEnvironment();
  LoadMachine(machine);
  BootTarget target = ParseBootmarkArguments(args);
  target.firmware = ExistingFile("-firmware", target.firmware);
  target.payload = ExistingFile("-payload", target.payload);
  WriteStateFile(machine.bootTarget(), BootTargetToJson(target));
  return kExitOk;
}

}  // namespace qvn::tools
