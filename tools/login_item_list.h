// DIR/login-items.json as the tools read it (the format: platform/sim/login_item_list.h).
#pragma once

#include <vector>

#include "platform/sim/login_item_list.h"
#include "tools/machine_dir.h"

namespace qvn::tools {

using sim::LoginItem;

// The list in order; empty when the file does not exist. Throws ToolError when it is damaged.
std::vector<LoginItem> ReadLoginItems(const MachineDir& machine);

}  // namespace qvn::tools
