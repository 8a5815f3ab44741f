// One boot of the simulated machine: the firmware runs the flasher when bootmark has staged a
// target, stores its result, and clears the boot target and the power request.
#pragma once

#include <string>

#include "tools/machine_dir.h"

namespace qvn::tools {

// Boots once and answers one readable line saying what happened. Throws ToolError when the
// machine cannot be used. It starts no login items.
std::string BootMachine(const MachineDir& machine);

}  // namespace qvn::tools
