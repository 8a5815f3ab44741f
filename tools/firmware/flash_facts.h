// SPDX-License-Identifier: MIT
// A run of the flasher read once: what it came to, which the boot's history keeps, and what the
// flash screen is told of it.
#pragma once

#include <optional>
#include <string>

#include "tools/firmware/boot_target.h"
#include "tools/firmware/simulated_flasher.h"
#include "tools/flash_screen/flash_outcome.h"
#include "tools/flash_screen/flash_plan.h"

namespace qvn::tools {

// Could not start when the flasher's check refused the target; else written when it wrote the new
// version, aborted on the record's abort error, and failed on any other.
FlashOutcome OutcomeOf(const FlashReport& report);

// target is nullopt when the staged target could not be read; otherwise report is the flasher's run
// on it. fromVersion is the QVN's version before the flash, when the machine has one.
FlashFacts FlashFactsOf(const std::optional<BootTarget>& target,
                        const std::optional<std::string>& fromVersion, const FlashReport& report);

}  // namespace qvn::tools
