// SPDX-License-Identifier: MIT
// qvn-machine history DIR [--json]: the flash history, as a table for people (newest first) or as
// one JSON document for programs (oldest first, as the file holds it).
#include <iostream>
#include <nlohmann/json.hpp>

#include "support/exit_status.h"
#include "support/message_line.h"
#include "tools/commands/machine_command_line.h"
#include "tools/commands/machine_commands.h"
#include "tools/commands/machine_hold.h"
#include "tools/firmware/flash_history.h"
#include "tools/report/history_text.h"

namespace qvn::tools {

Result<int> HistoryCommand(const CommandArguments& read) {
  const bool json = read.Has("--json");
  const machine::MachineDir machine(read.dir);
  const auto held = HoldMachine(machine.dir(), machine::LockMode::kShared, "qvn-machine history",
                                read.Has("--wait"));
  if (!held) return held.error();
  if (const auto loaded = machine::LoadMachine(machine); !loaded) return loaded.error();
  const FlashHistory history = ReadFlashHistory(machine);
  if (json) {
    nlohmann::ordered_json document = {{"schema", "qvn-flash-history/1"}};
    document.update(FlashHistoryToJson(history));
    std::cout << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
              << "\n";
  } else {
    std::cout << "Flash history of " << MessageLine(machine.dir().string()) << "\n"
              << HistoryTable(history);
  }
  return kExitOk;
}

}  // namespace qvn::tools
