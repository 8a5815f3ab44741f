// SPDX-License-Identifier: MIT
#include "tools/firmware/flasher_boots.h"

namespace qvn::tools {

// Keeps the flasher's boot count in a small JSON file. An absent file reads as 0, while a
// malformed one is an error, so a damaged count does not quietly start again.
Result<std::size_t> ReadFlasherBoots(const machine::MachineDir& machine) {
  const auto read = machine::ReadStateJson(machine.held(), machine.flasherBoots());
  if (!read) return read.error();
  if (!*read) return std::size_t{0};
  const machine::Json& document = **read;
  const auto boots = document.find("boots");
  // find answers end() for a document that is no object, so calling it before this test does not
  // throw.
  if (!document.is_object() || boots == document.end() || !boots->is_number_unsigned())
    return Fail(machine.flasherBoots().string() + ": expected {\"boots\": N}");
  return boots->get<std::size_t>();
}

Status WriteFlasherBoots(const machine::MachineDir& machine, std::size_t boots) {
  return machine::WriteStateJson(machine.held(), machine.flasherBoots(), {{"boots", boots}});
}

}  // namespace qvn::tools
