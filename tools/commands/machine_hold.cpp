// SPDX-License-Identifier: MIT
#include "tools/commands/machine_hold.h"

#include "machine/machine_dir.h"
#include "machine/machine_directory.h"

namespace qvn::tools {
namespace {

// Takes the lock that a machine command works under, turning its wait flag into an endless wait or
// a refusal at once. HoldMachine and HoldNewMachine both end in this helper and differ in what
// they settle about the folder first.
Result<machine::MachineLock> Hold(const std::filesystem::path& dir, machine::LockMode mode,
                                  const std::string& holder, bool wait) {
  return machine::MachineLock::Take(dir, mode, holder,
                                    wait ? machine::kWaitForever : machine::kRefuseAtOnce);
}

}  // namespace

Result<machine::MachineLock> HoldMachine(const std::filesystem::path& dir, machine::LockMode mode,
                                         const std::string& holder, bool wait) {
  std::error_code failure;
  // With the error code a path that cannot be examined does not throw: it counts as no machine,
  // and the caller gets an empty lock as a success.
  if (!std::filesystem::is_regular_file(machine::MachineDir(dir).machineJson(), failure))
    return machine::MachineLock();
  return Hold(dir, mode, holder, wait);
}

Result<machine::MachineLock> HoldNewMachine(const std::filesystem::path& dir, bool wait) {
  std::error_code failure;
  // A folder that already exists is no failure here, so init can be given one.
  std::filesystem::create_directories(dir, failure);
  if (failure) return Fail(dir.string() + ": cannot create: " + failure.message());
  return Hold(dir, machine::LockMode::kExclusive, "qvn-machine init", wait);
}

}  // namespace qvn::tools
