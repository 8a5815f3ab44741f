// SPDX-License-Identifier: MIT
// Outside `qvn-machine run` nothing boots the machine after the updater asks it to restart, so
// the host says on standard error how to go on. `qvn-machine run` sets kMachineRunVariable for
// the programs it starts; then the hint is not given.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qvn::machine {

inline constexpr const char* kMachineRunVariable = "QVN_MACHINE_RUN";

// True for a run of the machine's shutdown tool that restarts ("-r").
bool IsRestartByTool(const std::string& toolPath, const std::vector<std::string>& args);

// Writes the hint unless kMachineRunVariable is set.
void HintHowToRestart(const std::filesystem::path& machineDir);

}  // namespace qvn::machine
