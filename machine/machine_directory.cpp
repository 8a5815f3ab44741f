// SPDX-License-Identifier: MIT
#include "machine/machine_directory.h"

namespace qvn::machine {

// Drops the leading slash first, since appending an absolute path would replace dir: "/etc" gives
// dir/root/etc.
std::filesystem::path UnderRoot(const std::filesystem::path& dir, const std::string& systemPath) {
  return dir / kRootDirName / std::filesystem::path(systemPath).relative_path();
}

}  // namespace qvn::machine
