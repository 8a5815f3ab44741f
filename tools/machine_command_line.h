// The command lines of qvn-machine's commands, from one table: the usage texts that main and each
// command print, and the reading of a command's arguments against its options.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace qvn::tools {

// Every command's usage, one line each: "usage: qvn-machine init DIR [--model M] ...".
std::string UsageText();
// The one command's usage line, with its line feed; empty for a name that is no command.
std::string UsageText(std::string_view command);

struct CommandArguments {
  std::filesystem::path dir;                  // the machine folder, never empty
  std::map<std::string, std::string> values;  // the options given, by name; the last one counts
  std::vector<std::string> rest;              // ARGS, for the command that passes them on

  std::optional<std::string> Value(const std::string& option) const;
  bool Has(const std::string& flag) const { return values.contains(flag); }
};

// Reads args (those after the command's name): DIR first, then the command's options in any
// order, each with its value. For run, the first argument that is not one of its options begins
// ARGS, and "--" before them ends the options; an argument that begins with "--" there is an
// unknown option. A missing or empty DIR, an unknown option, an option without its value or an
// argument the command does not take is refused with kUsage.
Result<CommandArguments> ReadCommandArguments(std::string_view command,
                                              const std::vector<std::string>& args);

}  // namespace qvn::tools
