/*
 * Takes the lock on a machine's folder and hands it to the caller, either waiting for another
 * holder or failing at once with kExitUsage.
 */
#include "tools/machine_hold.h"

#include "machine/machine_directory.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

machine::MachineLock Hold(const std::filesystem::path& dir, machine::LockMode mode,
                          const std::string& holder, bool wait) {
  auto lock = machine::MachineLock::Take(dir, mode, holder,
                                         wait ? machine::kWaitForever : machine::kRefuseAtOnce);
  if (!lock) throw ToolError(lock.error().message, kExitUsage);
  return std::move(*lock);
}

}  // namespace

machine::MachineLock HoldMachine(const std::filesystem::path& dir, machine::LockMode mode,
                                 const std::string& holder, bool wait) {
  std::error_code failure;
  // Without a regular machine.json there is nothing to lock, and the caller gets an empty lock
  // instead of an error.
  if (!std::filesystem::is_regular_file(dir / machine::kMachineFileName, failure)) return {};
  return Hold(dir, mode, holder, wait);
}

machine::MachineLock HoldNewMachine(const std::filesystem::path& dir, bool wait) {
  std::error_code failure;
  // The folder is made before the lock is taken in it; one that already exists sets no error.
  std::filesystem::create_directories(dir, failure);
  if (failure) throw ToolError(dir.string() + ": cannot create: " + failure.message());
  return Hold(dir, machine::LockMode::kExclusive, "qvn-machine init", wait);
}

}  // namespace qvn::tools
