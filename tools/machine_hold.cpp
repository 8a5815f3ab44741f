#include "tools/machine_hold.h"

#include <algorithm>

#include "platform/sim/machine_directory.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

bool gWaitForMachine = false;  // --wait, given once for the program's one command

}  // namespace

bool TakeWaitOption(std::vector<std::string>& args) {
  const auto end = std::find(args.begin(), args.end(), "--");
  const auto wait = std::find(args.begin(), end, "--wait");
  if (wait == end) return false;
  args.erase(wait);
  gWaitForMachine = true;
  return true;
}

namespace {

sim::MachineLock Hold(const std::filesystem::path& dir, sim::LockMode mode,
                      const std::string& holder) {
  std::string error;
  auto lock = sim::MachineLock::Take(
      dir, mode, holder, gWaitForMachine ? sim::kWaitForever : sim::kRefuseAtOnce, error);
  if (!lock) throw ToolError(error, kExitUsage);
  return std::move(*lock);
}

}  // namespace

sim::MachineLock HoldMachine(const std::filesystem::path& dir, sim::LockMode mode,
                             const std::string& holder) {
  std::error_code failure;
  if (!std::filesystem::is_regular_file(dir / sim::kMachineFileName, failure)) return {};
  return Hold(dir, mode, holder);
}

sim::MachineLock HoldNewMachine(const std::filesystem::path& dir) {
  std::error_code failure;
  std::filesystem::create_directories(dir, failure);
  if (failure) throw ToolError(dir.string() + ": cannot create: " + failure.message());
  return Hold(dir, sim::LockMode::kExclusive, "qvn-machine init");
}

}  // namespace qvn::tools
