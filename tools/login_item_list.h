// DIR/login-items.json, the login-item manager's list: [{"name": "...", "path": "..."}].
#pragma once

#include <string>
#include <vector>

#include "tools/machine_dir.h"

namespace qvn::tools {

struct LoginItem {
  std::string name;
  std::string path;  // the application bundle
};

// The list in order; empty when the file does not exist. Throws ToolError when it is damaged.
std::vector<LoginItem> ReadLoginItems(const MachineDir& machine);

}  // namespace qvn::tools
