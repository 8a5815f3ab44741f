// SPDX-License-Identifier: MIT
#include <iostream>

#include "support/exit_status.h"
#include "support/message_line.h"
#include "tools/commands/machine_command_line.h"
#include "tools/commands/machine_commands.h"
#include "tools/commands/machine_hold.h"
#include "tools/firmware/flash_history.h"
#include "tools/report/history_text.h"
#include "tools/report/machine_state.h"

namespace qvn::tools {
namespace {

// Every value comes from the machine's files or its folder's name: each is shown on its line
// escaped and bounded, so that no text of the machine drives the terminal.
std::string Shown(const std::string& value) { return MessageLine(value); }

// Damage is shown in place of the items and ends the listing, so "none" is said only of an empty
// list with no damage noted.
void PrintLoginItems(const MachineState& state) {
  if (state.loginItemsDamaged) {
    std::cout << "Login items:   " << Shown(*state.loginItemsDamaged) << "\n";
    return;
  }
  if (state.loginItems.empty()) std::cout << "Login items:   none\n";
  for (const auto& item : state.loginItems)
    std::cout << "Login item:    " << Shown(item.name) << " (" << Shown(item.path) << ")\n";
}

// Damage is tested first, as an absent target alone would read as "none". The firmware, payload
// and options are printed only in the last branch, where the target is known to be present.
void PrintBootTarget(const MachineState& state) {
  if (state.bootTargetDamaged)
    std::cout << "Boot target:   " << Shown(*state.bootTargetDamaged) << "\n";
  else if (!state.bootTarget)
    std::cout << "Boot target:   none\n";
  else
    std::cout << "Boot target:   " << Shown(state.bootTarget->firmware) << "\n"
              << "  payload:     " << Shown(state.bootTarget->payload) << "\n"
              << "  options:     " << Shown(state.bootTarget->options) << "\n";
}

}  // namespace

// The state is read whole before the first line is printed, so a failed read gives an error and no
// half-finished listing. Damage to the login items or the boot target does not fail the command:
// it arrives as text in the state and is shown on its own line.
Result<int> ShowCommand(const CommandArguments& read) {
  const machine::MachineDir machine(read.dir);
  // Held until the return, because the flash history is read only while the last lines are being
  // printed.
  const auto held = HoldMachine(machine.dir(), machine::LockMode::kShared, "qvn-machine show",
                                read.Has("--wait"));
  if (!held) return held.error();
  const auto readState = ReadMachineState(machine);
  if (!readState) return readState.error();
  const MachineState& state = *readState;
  std::cout << "Machine:       " << Shown(machine.dir().string()) << "\n"
            << "Model:         " << Shown(state.model) << "\n"
            << "OS:            " << Shown(state.os) << "\n"
            << "QVN version:   " << Shown(state.qvnVersion) << "\n"
            << "Last flash:    " << Shown(state.lastFlash) << "\n";
  PrintLoginItems(state);
  PrintBootTarget(state);
  // The flash history is not part of MachineState: it is read here, and LastEntryLine turns it
  // into the single line shown.
  std::cout << "Power request: " << Shown(state.powerRequest) << "\n"
            << "Flasher plan:  " << Shown(state.flasherPlanInWords) << "; "
            << Shown(state.flasherBoots) << "\n"
            << "Flash history: " << Shown(LastEntryLine(ReadFlashHistory(machine))) << "\n";
  return kExitOk;
}

}  // namespace qvn::tools
