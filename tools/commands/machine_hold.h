// SPDX-License-Identifier: MIT
// How the machine commands hold their machine: run, reboot and init alone, show beside other
// readers. A machine in use refuses the command at once (exit 2), unless --wait was given.
#pragma once

#include <filesystem>
#include <string>

#include "machine/machine_lock.h"
#include "support/result.h"

namespace qvn::tools {

// Holds the machine at dir for the command named holder ("qvn-machine run"). Refused with the line
// naming the program that holds it (kMachineInUse), or with wait waits until it is let go. A
// folder that holds no machine is not locked (nothing is made in it): the command says itself that
// there is no machine.
Result<machine::MachineLock> HoldMachine(const std::filesystem::path& dir, machine::LockMode mode,
                                         const std::string& holder, bool wait);

// Holds the folder dir, made when it is missing, for qvn-machine init to make a machine in it.
Result<machine::MachineLock> HoldNewMachine(const std::filesystem::path& dir, bool wait);

}  // namespace qvn::tools
