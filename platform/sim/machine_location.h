// SPDX-License-Identifier: MIT
// Where the simulated machine and the application bundle are.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "support/result.h"

namespace qvn::sim {

// The bundle of the running executable: the folder two levels above the folder of its real path
// (BUNDLE/Contents/Halcyra/qvn-updater).
Result<std::filesystem::path> BundleOfRunningExecutable();

// The machine directory: QVN_MACHINE, or $XDG_STATE_HOME/qvn-updater/machine (by default
// ~/.local/state/qvn-updater/machine), which is created as a new machine when it is absent, with
// the tools in toolsDir (machine/machine_setup.h). Answers an absolute path.
Result<std::filesystem::path> LocateMachine(const std::filesystem::path& toolsDir);

}  // namespace qvn::sim
