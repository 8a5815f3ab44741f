// SPDX-License-Identifier: MIT
#include "platform/sim/console_line.h"

#include "support/message_line.h"

namespace qvn::sim {

std::string ConsoleLine(std::string_view text) {
  while (text.ends_with('\n')) text.remove_suffix(1);
  // Trailing line feeds are already gone here; otherwise they would show as escapes.
  return EscapeControlBytes(text);
}

}  // namespace qvn::sim
