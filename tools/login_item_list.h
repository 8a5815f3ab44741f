// DIR/login-items.json as the tools read it (the format: machine/login_item_list.h).
#pragma once

#include <vector>

#include "machine/login_item_list.h"
#include "tools/machine_dir.h"

namespace qvn::tools {

using machine::LoginItem;

// The list in order; empty when the file does not exist. Throws ToolError when it is damaged.
std::vector<LoginItem> ReadLoginItems(const MachineDir& machine);

}  // namespace qvn::tools
