// SPDX-License-Identifier: MIT
#include "platform/sim/loginkeeper.h"

#include <iostream>

#include "machine/login_item_list.h"
#include "machine/lossless_text.h"
#include "support/report_line.h"

namespace qvn::sim {
namespace {

// A script is the tell prefix, the quoted application, one command prefix, a quoted argument, the
// closing brace for a registration, and kEnd. Matching is exact, down to each space and line feed.
constexpr std::string_view kTellPrefix = "tell application ";
constexpr std::string_view kApplication = "Loginkeeper";
constexpr std::string_view kExistsPrefix = "\n exists login item ";
constexpr std::string_view kDeletePrefix = "\n delete login item ";
constexpr std::string_view kRegisterPrefix =
    "\n make new login item at end of login items with properties {path:";
constexpr std::string_view kRegisterSuffix = "}";
constexpr std::string_view kEnd = "\n end tell";

// Text moves forward only on a match, so after a failed attempt the next prefix can be tried at
// the same place.
bool Take(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// A double-quoted string at the start of text, taken off it.
std::optional<std::string> TakeQuoted(std::string_view& text) {
  if (!Take(text, "\"")) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      text.remove_prefix(i + 1);
      return out;
    }
    if (c == '\\') {
      // A backslash must be followed by a quote or another backslash; before anything else, or at
      // the end of the text, it makes the whole string invalid. The increment then skips to the
      // escaped character, which is copied as it stands and cannot close the string.
      if (i + 1 == text.size() || (text[i + 1] != '"' && text[i + 1] != '\\')) return std::nullopt;
      ++i;
    }
    out.push_back(text[i]);
  }
  return std::nullopt;  // no closing quote
}

std::optional<machine::Json> ReadList(const machine::MachineDir& machine) {
  auto list = machine::ReadLoginItemList(machine.held(), machine.loginItems());
  if (!list) {
    std::cerr << ReportLine(kUpdaterProgram, list.error()) << "\n";
    return std::nullopt;
  }
  return std::move(*list);
}

bool WriteList(const machine::MachineDir& machine, const machine::Json& list) {
  const auto written = machine::WriteLoginItemList(machine.held(), machine.loginItems(), list);
  if (written) return true;
  std::cerr << ReportLine(kUpdaterProgram, written.error()) << "\n";
  return false;
}

bool HasName(const machine::Json& element, const std::string& name) {
  return machine::GetLosslessText(element, "name") == name;
}

}  // namespace

std::string LoginItemName(const std::string& bundlePath) {
  std::filesystem::path path(bundlePath);
  // Trailing separators are dropped; a path of the root alone has no parent to go on to.
  while (path.has_relative_path() && path.filename().empty()) path = path.parent_path();
  // Only the last extension goes: /Apps/My.Tool.app/ first loses its separator and then gives
  // My.Tool.
  return path.stem().string();
}

std::optional<LoginkeeperScript> ParseLoginkeeperScript(std::string_view text) {
  if (!Take(text, kTellPrefix)) return std::nullopt;
  const auto application = TakeQuoted(text);
  if (!application || *application != kApplication) return std::nullopt;
  LoginkeeperScript script{LoginkeeperCommand::kExists, {}};
  if (Take(text, kExistsPrefix))
    script.command = LoginkeeperCommand::kExists;
  else if (Take(text, kDeletePrefix))
    script.command = LoginkeeperCommand::kDelete;
  else if (Take(text, kRegisterPrefix))
    script.command = LoginkeeperCommand::kRegister;
  else
    return std::nullopt;
  const auto argument = TakeQuoted(text);
  if (!argument) return std::nullopt;
  if (script.command == LoginkeeperCommand::kRegister && !Take(text, kRegisterSuffix))
    return std::nullopt;
  // What is left must be exactly the ending, so extra text after a valid command fails the script.
  if (text != kEnd) return std::nullopt;
  script.argument = *argument;
  return script;
}

// The list in memory changes only after the write succeeds, so a failed write leaves list_ as it
// was.
bool Loginkeeper::Store(const machine::Json& list) {
  if (!WriteList(machine_, list)) return false;
  list_ = list;
  return true;
}

ScriptResult Loginkeeper::Run(std::string_view text) {
  if (!running_) return ScriptResult::kNone;
  const auto script = ParseLoginkeeperScript(text);
  if (!script) return ScriptResult::kNone;
  // The file is read for the first understood script and kept from then on. A failed read leaves
  // list_ empty, so the next script tries again.
  if (!list_) list_ = ReadList(machine_);
  if (!list_) return ScriptResult::kNone;
  // Changes are made to a copy, which Store adopts once written. The iterator found below belongs
  // to this copy and is valid only for it.
  std::optional<machine::Json> list = list_;
  // Finds the first item of that name; if several share it, a deletion removes just that one.
  const auto found = std::find_if(list->begin(), list->end(), [&](const machine::Json& item) {
    return HasName(item, script->argument);
  });
  switch (script->command) {
    case LoginkeeperCommand::kExists:
      return found != list->end() ? ScriptResult::kTrue : ScriptResult::kFalse;
    case LoginkeeperCommand::kDelete:
      if (found == list->end()) return ScriptResult::kNone;
      list->erase(found);
      return Store(*list) ? ScriptResult::kTrue : ScriptResult::kNone;
    case LoginkeeperCommand::kRegister:
      // Here the argument is a bundle path, and the name is derived from it. The search result is
      // not consulted, so registering the same bundle twice lists it twice.
      list->push_back(machine::LoginItemJson({LoginItemName(script->argument), script->argument}));
      return Store(*list) ? ScriptResult::kObject : ScriptResult::kNone;
  }
  return ScriptResult::kNone;
}

}  // namespace qvn::sim
