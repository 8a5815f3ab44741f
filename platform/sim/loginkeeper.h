// SPDX-License-Identifier: MIT
// The simulated login-item manager. It understands exactly three scripts: whether a login item of
// a name exists, the deletion of the login item of a name, and the registration of an application
// bundle at the end of the list. Its list is DIR/login-items.json: [{"name": ..., "path": ...}].
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "machine/machine_dir.h"
#include "machine/state_json.h"
#include "platform/host_services.h"

namespace qvn::sim {

enum class LoginkeeperCommand { kExists, kDelete, kRegister };

struct LoginkeeperScript {
  LoginkeeperCommand command;
  std::string argument;  // the name, or the bundle path for kRegister
};

// The script understood, or nullopt for any other text (or one addressed to another application).
// Strings are double-quoted; inside them \" is a quote and \\ a backslash.
std::optional<LoginkeeperScript> ParseLoginkeeperScript(std::string_view text);

// The name a registered bundle is listed under: its file name less its extension.
std::string LoginItemName(const std::string& bundlePath);

class Loginkeeper {
 public:
  // The list is the machine's login-items.json.
  Loginkeeper(machine::MachineDir machine, bool running)
      : machine_(std::move(machine)), running_(running) {}

  // Runs a script: kTrue or kFalse for the existence test, kTrue for a deletion, kObject for a
  // registration; kNone when the script fails (not understood, no such item, the manager not
  // running, an unreadable list).
  ScriptResult Run(std::string_view script);

 private:
  bool Store(const machine::Json& list);  // writes the list; keeps it once written

  machine::MachineDir machine_;
  bool running_;
  // The list as last read or written: only the updater changes it while the updater runs.
  std::optional<machine::Json> list_;
};

}  // namespace qvn::sim
