/*
 * Prints the state of one machine folder as labelled lines. ShowCommand reads the state once and
 * passes it to PrintLoginItems and PrintBootTarget, which write their parts between the lines it
 * prints itself, so the order of the calls is the order of the output. In both helpers a damage
 * text takes the place of the normal value.
 */
#include <iostream>

#include "tools/flash_history.h"
#include "tools/history_text.h"
#include "tools/machine_commands.h"
#include "tools/machine_state.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

void PrintLoginItems(const MachineState& state) {
  if (state.loginItemsDamaged) {
    std::cout << "Login items:   " << *state.loginItemsDamaged << "\n";
    return;
  }
  // There is no return here because the loop below does nothing for an empty list.
  if (state.loginItems.empty()) std::cout << "Login items:   none\n";
  for (const auto& item : state.loginItems)
    std::cout << "Login item:    " << item.name << " (" << item.path << ")\n";
}

void PrintBootTarget(const MachineState& state) {
  if (state.bootTargetDamaged)
    std::cout << "Boot target:   " << *state.bootTargetDamaged << "\n";
  else if (!state.bootTarget)
    std::cout << "Boot target:   none\n";
  else
    std::cout << "Boot target:   " << state.bootTarget->firmware << "\n"
              << "  payload:     " << state.bootTarget->payload << "\n"
              << "  options:     " << state.bootTarget->options << "\n";
}

}  // namespace

int ShowCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) throw ToolError("usage: qvn-machine show DIR");
  const MachineDir machine(args[0]);
  // Read before the first line is printed, so an error thrown here leaves no partial output.
  const MachineState state = ReadMachineState(machine);
  std::cout << "Machine:       " << machine.dir().string() << "\n"
            << "Model:         " << state.model << "\n"
            << "OS:            " << state.os << "\n"
            << "QVN version:   " << state.qvnVersion << "\n"
            << "Last flash:    " << state.lastFlash << "\n";
  PrintLoginItems(state);
  PrintBootTarget(state);
  std::cout << "Power request: " << state.powerRequest << "\n"
            << "Flasher plan:  " << state.flasherPlan << "; " << state.flasherBoots << "\n"
            << "Flash history: " << LastEntryLine(ReadFlashHistory(machine)) << "\n";
  return kExitOk;
}

}  // namespace qvn::tools
