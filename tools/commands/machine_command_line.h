// SPDX-License-Identifier: MIT
// The command lines of qvn-machine's commands, from one table: the usage and help texts that main
// and each command print, and the reading of a command line against the commands and their options.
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
// The whole help: the usage, what each command does and the program's own options.
std::string HelpText();
// The one command's help: its usage, what it does, then its arguments and options, one line each;
// empty for a name that is no command.
std::string HelpText(std::string_view command);
// "qvn-machine 1.0", with its line feed.
std::string VersionText();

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
// unknown option. A missing or empty DIR, a DIR that begins with "-", an unknown option, an option
// without its value or an argument the command does not take is refused with kUsage.
Result<CommandArguments> ReadCommandArguments(std::string_view command,
                                              const std::vector<std::string>& args);

// What a whole command line asks for.
struct CommandLine {
  enum class Action { kCommand, kHelp, kVersion };
  Action action = Action::kCommand;
  std::string command;         // the command to run, or whose help; empty for the whole help
  CommandArguments arguments;  // for kCommand
};

// Reads args (all after the program's name). "-h" or "--help" among a command's arguments asks
// for its help, except where run passes arguments on: there "-h" after DIR is the updater's, and
// "--help" counts before a "--" only. "help [COMMAND]", "-h" and "--help" ask for help, "-V" and
// "--version" for the version. No command, an unknown one or arguments the command cannot take
// are refused with kUsage.
Result<CommandLine> ReadCommandLine(const std::vector<std::string>& args);

}  // namespace qvn::tools
