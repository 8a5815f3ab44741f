#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// Removing the file is one step, so a reader sees the target whole or not at all; syncing the
// folder makes the removal last across a crash. Nothing staged is nothing to clear.
void RemoveBootTarget(const std::filesystem::path& file) {
  if (::unlink(file.c_str()) != 0 && errno != ENOENT)
    throw ToolError(file.string() + ": cannot be removed: " + std::strerror(errno));
  const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

}  // namespace

int RunBootmark(const std::vector<std::string>& args) {
  const MachineDir machine = MachineFromEnvironment();
  LoadMachine(machine);
  if (IsClearForm(args)) {
    RemoveBootTarget(machine.bootTarget());
    return kExitOk;
  }
  BootTarget target = ParseBootmarkArguments(args);
  target.firmware = ExistingFile("-firmware", target.firmware);
  target.payload = ExistingFile("-payload", target.payload);
  WriteStateFile(machine.bootTarget(), BootTargetToJson(target));
  return kExitOk;
}

}  // namespace qvn::tools
