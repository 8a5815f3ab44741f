// SPDX-License-Identifier: MIT
// What one run of the flasher came to: the flash screen shows it, the flash history keeps it.
#pragma once

namespace qvn::tools {

// kCouldNotStart: the flasher's check refused the staged target and nothing was written; the
// screens show it as a failure.
enum class FlashOutcome { kWritten, kAborted, kError, kCouldNotStart };

}  // namespace qvn::tools
