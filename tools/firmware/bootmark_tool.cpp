// SPDX-License-Identifier: MIT
#include <filesystem>

#include "machine/machine_dir.h"
#include "support/exit_status.h"
#include "tools/firmware/boot_target.h"
#include "tools/firmware/machine_tools.h"

namespace qvn::tools {
namespace {

// The file's absolute path, so that the firmware finds it whatever folder bootmark ran in.
Result<std::string> ExistingFile(const std::string& flag, const std::string& path) {
  std::error_code failure;
  if (!std::filesystem::is_regular_file(path, failure))
    return Fail(flag + ": no such file: " + path);
  return std::filesystem::absolute(path).string();
}

// "-clear" alone: the firmware starts nothing staged at the next boot.
Result<bool> IsClearForm(const std::vector<std::string>& args) {
  for (const auto& arg : args)
    if (arg == "-clear") {
      if (args.size() != 1) return Fail("-clear takes no other argument");
      return true;
    }
  return false;
}

Result<BootTarget> StagedTarget(const std::vector<std::string>& args) {
  auto target = ParseBootmarkArguments(args);
  if (!target) return target;
  for (auto [flag, path] :
       {std::pair{"-firmware", &target->firmware}, std::pair{"-payload", &target->payload}}) {
    auto file = ExistingFile(flag, *path);
    if (!file) return std::move(file).error();
    *path = std::move(*file);
  }
  return target;
}

}  // namespace

Result<int> RunBootmark(const std::vector<std::string>& args) {
  const auto machine = machine::MachineFromEnvironment();
  if (!machine) return machine.error();
  if (const auto loaded = machine::LoadMachine(*machine); !loaded) return loaded.error();
  const auto clear = IsClearForm(args);
  if (!clear) return clear.error();
  // One step, so a reader sees the target whole or not at all; a link there is removed itself.
  if (*clear) {
    if (auto removed = machine::RemoveStateFile(machine->held(), machine->bootTarget()); !removed)
      return std::move(removed).error();
    return kExitOk;
  }
  const auto target = StagedTarget(args);
  if (!target) return target.error();
  if (auto written = machine::WriteStateJson(machine->held(), machine->bootTarget(),
                                             BootTargetToJson(*target));
      !written)
    return std::move(written).error();
  return kExitOk;
}

}  // namespace qvn::tools
