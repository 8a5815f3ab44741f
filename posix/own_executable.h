// SPDX-License-Identifier: MIT
// The running program's own executable.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "support/result.h"

namespace qvn::posix {

// The real path of the running executable (through /proc/self/exe).
Result<std::filesystem::path> OwnExecutable();

}  // namespace qvn::posix
