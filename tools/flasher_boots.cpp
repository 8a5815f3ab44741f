/*
 * Keeps the flasher's run count in a state file as {"boots": N}. A missing file reads as 0, but a
 * malformed one throws, so damage is not mistaken for a fresh count.
 */
#include "tools/flasher_boots.h"

#include "tools/tool_error.h"

namespace qvn::tools {

std::size_t ReadFlasherBoots(const MachineDir& machine) {
  const auto document = ReadStateFile(machine.flasherBoots());
  if (!document) return 0;
  const auto boots = document->find("boots");
  if (!document->is_object() || boots == document->end() || !boots->is_number_unsigned())
    throw ToolError(machine.flasherBoots().string() + ": expected {\"boots\": N}");
  return boots->get<std::size_t>();
}

void WriteFlasherBoots(const MachineDir& machine, std::size_t boots) {
  WriteStateFile(machine.flasherBoots(), {{"boots", boots}});
}

}  // namespace qvn::tools
