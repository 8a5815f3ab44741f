// SPDX-License-Identifier: MIT
// DIR/flasher-boots.json, {"boots": N}: how many boots have run the flasher on a staged target, so
// that a "flasher" plan of several entries moves on one entry per such boot.
#pragma once

#include <cstddef>

#include "machine/machine_dir.h"
#include "support/result.h"

namespace qvn::tools {

Result<std::size_t> ReadFlasherBoots(const machine::MachineDir& machine);  // 0 without the file
Status WriteFlasherBoots(const machine::MachineDir& machine, std::size_t boots);

}  // namespace qvn::tools
