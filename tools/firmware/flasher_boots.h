// SPDX-License-Identifier: MIT
// DIR/flasher-boots.json, {"boots": N}: how many boots have run the flasher on a staged target, so
// that a "flasher" plan of several entries moves on one entry per such boot.
#pragma once

#include <cstddef>

#include "support/result.h"
#include "tools/machine_dir.h"

namespace qvn::tools {

Result<std::size_t> ReadFlasherBoots(const MachineDir& machine);  // 0 without the file
Status WriteFlasherBoots(const MachineDir& machine, std::size_t boots);

}  // namespace qvn::tools
