// SPDX-License-Identifier: MIT
#include "posix/own_executable.h"

#include <system_error>

namespace qvn::posix {

// Reads the kernel's link to the running program, so the answer depends on neither argument zero
// nor the current folder.
Result<std::filesystem::path> OwnExecutable() {
  std::error_code failure;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) return Fail("cannot find the running executable: " + failure.message());
  return executable;
}

}  // namespace qvn::posix
