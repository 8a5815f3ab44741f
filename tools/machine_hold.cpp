#include "tools/machine_hold.h"

#include "platform/sim/machine_directory.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

sim::MachineLock Hold(const std::filesystem::path& dir, sim::LockMode mode,
                      const std::string& holder, bool wait) {
  std::string error;
  auto lock = sim::MachineLock::Take(dir, mode, holder,
                                     wait ? sim::kWaitForever : sim::kRefuseAtOnce, error);
  if (!lock) throw ToolError(error, kExitUsage);
  return std::move(*lock);
}

}  // namespace

sim::MachineLock HoldMachine(const std::filesystem::path& dir, sim::LockMode mode,
                             const std::string& holder, bool wait) {
  std::error_code failure;
  if (!std::filesystem::is_regular_file(dir / sim::kMachineFileName, failure)) return {};
  return Hold(dir, mode, holder, wait);
}

sim::MachineLock HoldNewMachine(const std::filesystem::path& dir, bool wait) {
  std::error_code failure;
  std::filesystem::create_directories(dir, failure);
  if (failure) throw ToolError(dir.string() + ": cannot create: " + failure.message());
  return Hold(dir, sim::LockMode::kExclusive, "qvn-machine init", wait);
}

}  // namespace qvn::tools
