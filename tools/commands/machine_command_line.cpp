// SPDX-License-Identifier: MIT
#include "tools/commands/machine_command_line.h"

#include <algorithm>
#include <initializer_list>

#ifndef QVN_PROGRAM_VERSION
#error "QVN_PROGRAM_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace qvn::tools {
namespace {

// An empty value does more than shape the help: it makes ReadCommandArguments take the option
// alone, without consuming the argument after it.
struct OptionUsage {
  std::string_view name;   // "--model"
  std::string_view value;  // "M", as the usage names it; empty for a flag, which takes none
  std::string_view about;  // what it does, for the help
};

// Every command may wait for a machine that another program holds, instead of being refused.
constexpr OptionUsage kWait{"--wait", "", "waits for a machine that another program holds"};
constexpr OptionUsage kFlashSeconds{
    "--flash-seconds", "N", "the flash takes N seconds on the screen (default 3 while watched)"};

// options refers to an array it does not own. The entries of kCommands keep theirs for the whole
// run because the table is initialised as an aggregate at namespace scope; a CommandUsage built in
// a function and returned would be left with a dangling list.
struct CommandUsage {
  std::string_view name;
  std::string_view about;
  std::initializer_list<OptionUsage> options;
  bool passesArguments = false;  // ARGS after the options go to the updater
};

// The usage, the help and the parser read this table, so a changed entry changes all three, and
// its order is the order in which commands and options are printed. Each about text starts with a
// lower-case letter from a to z, which HelpText relies on to make a sentence of it.
const CommandUsage kCommands[] = {
    {"init",
     "makes a new machine in the folder DIR, which must be absent or hold no machine",
     {{"--model", "M", "the machine's model (default Corvallent1,1)"},
      {"--qvn-version", "V", "the version of the machine's QVN firmware (default 1.23f17)"},
      {"--os", "V", "the version of the machine's operating system (default 10.5.8)"},
      {"--firmware-keys", "KEYS",
       "the maker keys its firmware trusts: hex keys split by commas, none, or unchecked "
       "(default: the build's key)"},
      kWait}},
    {"show",
     "prints the machine's state: its firmware, what waits for the boot, its login items",
     {kWait}},
    {"reboot",
     "restarts the machine: a flash staged for the boot runs, with its screen",
     {kFlashSeconds, kWait}},
    {"run",
     "runs the updater's journey on the machine: the updater, each restart, its login items",
     {{"--bundle", "PATH", "the application bundle to run (default: the one qvn-machine is in)"},
      kFlashSeconds,
      {"--report", "OUT", "writes a report of the journey into the folder OUT"},
      kWait},
     true},
    {"history",
     "prints the machine's flash history, newest first",
     {{"--json", "", "prints it as one JSON document, oldest first"}, kWait}},
};

constexpr std::string_view kHelpCommand = "help";
// Also serves as the prefix by which ReadCommandArguments recognises a long option that the
// command does not have.
constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kProgram = "qvn-machine";

struct HelpLine {
  std::string term;  // "--model M"
  std::string_view about;
};

bool IsHelpOption(std::string_view argument) { return argument == "-h" || argument == "--help"; }
bool IsVersionOption(std::string_view argument) {
  return argument == "-V" || argument == "--version";
}

// The match is exact, with no abbreviations. The pointer leads into kCommands and so stays valid;
// null means an unknown name.
const CommandUsage* CommandNamed(std::string_view name) {
  const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                   [name](const CommandUsage& c) { return c.name == name; });
  return found == std::end(kCommands) ? nullptr : found;
}

std::string OptionTerm(const OptionUsage& option) {
  return std::string(option.name) + (option.value.empty() ? "" : " ") + std::string(option.value);
}

// For reboot this gives "qvn-machine reboot DIR [--flash-seconds N] [--wait]".
std::string UsageLine(const CommandUsage& command) {
  std::string line = std::string(kProgram) + " " + std::string(command.name) + " DIR";
  for (const OptionUsage& option : command.options) line += " [" + OptionTerm(option) + "]";
  if (command.passesArguments) line += " [[--] ARGS...]";
  return line + "\n";
}

// A heading's lines, the terms in one column.
std::string HelpLines(std::string_view heading, const std::vector<HelpLine>& lines) {
  // The longest term sets the column, and two spaces follow it. With "-h, --help" (10) and "-V,
  // --version" (13) the width is 13, so the first is padded by 13 - 10 + 2 = 5 spaces and the
  // second by 2.
  std::size_t width = 0;
  for (const HelpLine& line : lines) width = std::max(width, line.term.size());
  std::string text = std::string(heading) + ":\n";
  for (const HelpLine& line : lines)
    text += "  " + line.term + std::string(width - line.term.size() + 2, ' ') +
            std::string(line.about) + "\n";
  return text;
}

const OptionUsage* OptionOf(const CommandUsage& command, std::string_view argument) {
  const auto* found =
      std::find_if(command.options.begin(), command.options.end(),
                   [argument](const OptionUsage& option) { return option.name == argument; });
  return found == command.options.end() ? nullptr : found;
}

// For run, what follows DIR and is not its own may be the updater's: "-h" there is the updater's,
// and nothing after "--" is run's.
bool AsksForHelp(const CommandUsage& command, const std::vector<std::string>& args) {
  // Help wins wherever it stands, even in the place of an option's value: "init m --model -h"
  // prints init's help.
  if (!command.passesArguments) return std::ranges::any_of(args, IsHelpOption);
  // Both searches stop at the first "--", and the one for "-h" already at the first argument
  // without a leading dash, taken as DIR. So "-h m" asks for help here, "m -h" leaves "-h" to the
  // updater, and in "m -- --help" the "--help" is not seen. Without a DIR, dir equals end and the
  // whole range is searched.
  const auto end = std::ranges::find(args, kEndOfOptions);
  const auto dir =
      std::find_if(args.begin(), end, [](const std::string& a) { return !a.starts_with('-'); });
  return std::find(args.begin(), end, "--help") != end || std::find(args.begin(), dir, "-h") != dir;
}

// args still holds "help" itself at index 0, so a size of 2 means one command name.
Result<CommandLine> ReadHelpCommand(const std::vector<std::string>& args) {
  const auto refuse = [](const std::string& why) { return Fail(why, ErrorKind::kUsage); };
  if (args.size() > 2) return refuse("unexpected argument " + args[2]);
  if (args.size() == 1 || IsHelpOption(args[1]) || args[1] == kHelpCommand)
    return CommandLine{CommandLine::Action::kHelp, "", {}};
  if (CommandNamed(args[1]) == nullptr) return refuse("unknown command \"" + args[1] + "\"");
  return CommandLine{CommandLine::Action::kHelp, args[1], {}};
}

}  // namespace

// The padding is as wide as "usage: ", seven characters, so that the commands line up; text is
// empty just for the first one.
std::string UsageText() {
  std::string text;
  for (const CommandUsage& command : kCommands)
    text += (text.empty() ? "usage: " : "       ") + UsageLine(command);
  return text;
}

std::string UsageText(std::string_view command) {
  const CommandUsage* named = CommandNamed(command);
  return named == nullptr ? "" : "usage: " + UsageLine(*named);
}

std::string HelpText() {
  std::vector<HelpLine> commands;
  for (const CommandUsage& command : kCommands)
    commands.push_back({std::string(command.name), command.about});
  // help is not in kCommands, as it takes no DIR, so its lines are added by hand here and in the
  // usage below.
  commands.push_back({std::string(kHelpCommand), "prints a command's help, or this help"});
  const std::string program(kProgram);
  return UsageText() + "       " + program + " help [COMMAND]\n       " + program +
         " -V | --version\n\n" +
         "Simulates a Halcyra machine in the folder DIR, for the updater to run on.\n\n" +
         HelpLines("Commands", commands) + "\n" +
         HelpLines("Options", {{"-h, --help", "prints this help, or after a command its help"},
                               {"-V, --version", "prints the program's name and version"}}) +
         "\nExit status: 0 done, 1 failed, 2 a usage error, a machine in use or one that cannot be "
         "used.\n";
}

std::string HelpText(std::string_view name) {
  const CommandUsage* command = CommandNamed(name);
  if (command == nullptr) return "";
  std::string about(command->about);
  // Plain ASCII arithmetic: 'm' (109) - 97 + 65 = 77, 'M'. It holds for a to z alone and needs a
  // non-empty text.
  about.front() = static_cast<char>(about.front() - 'a' + 'A');
  std::vector<HelpLine> arguments{{"DIR", "the machine's folder"}};
  if (command->passesArguments)
    arguments.push_back({"ARGS...",
                         "the updater's own arguments (-h, -y, -showdialogs); \"--\" before them "
                         "ends the options"});
  std::vector<HelpLine> options;
  for (const OptionUsage& option : command->options)
    options.push_back({OptionTerm(option), option.about});
  // Where arguments are passed on, "-h" after DIR does not reach this help, so just the long form
  // is listed.
  options.push_back({command->passesArguments ? "--help" : "-h, --help", "prints this help"});
  return UsageText(name) + "\n" + about + ".\n\n" + HelpLines("Arguments", arguments) + "\n" +
         HelpLines("Options", options);
}

std::string VersionText() { return std::string(kProgram) + " " + QVN_PROGRAM_VERSION + "\n"; }

// A flag that was given yields an empty string, not nullopt, so an absent option and an empty
// value stay distinct.
std::optional<std::string> CommandArguments::Value(const std::string& option) const {
  const auto found = values.find(option);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

Result<CommandArguments> ReadCommandArguments(std::string_view name,
                                              const std::vector<std::string>& args) {
  const CommandUsage* named = CommandNamed(name);
  // ReadCommandLine refuses an unknown name before it comes here, so this failure, which is not
  // marked kUsage, concerns direct callers.
  if (named == nullptr) return Fail("no such command: " + std::string(name));
  const CommandUsage& command = *named;
  const auto refuse = [](const std::string& why) { return Fail(why, ErrorKind::kUsage); };
  if (args.empty()) return refuse("the machine folder DIR is missing");
  if (args.front().empty()) return refuse("the machine folder's name is empty");
  if (args.front().starts_with('-'))
    return refuse("the machine folder DIR comes first, not " + args.front() +
                  " (a folder of that name is written ./" + args.front() + ")");
  CommandArguments read{args.front(), {}, {}};
  std::size_t next = 1;
  // Stops at the end of args or at the first argument that is not one of the command's options.
  // The bounds test must come first, since OptionOf reads args[next].
  for (const OptionUsage* option; next < args.size() && (option = OptionOf(command, args[next]));) {
    if (option->value.empty()) {
      // The key's presence is what Has tests; the empty text is a placeholder.
      read.values[args[next++]] = "";
      continue;
    }
    // The next argument is taken as the value whatever it looks like: "--model --wait" sets the
    // model to "--wait".
    if (next + 1 >= args.size()) return refuse(args[next] + " needs a value");
    read.values[args[next]] = args[next + 1];
    next += 2;
  }
  // The exact match is tested before the prefix, as "--" begins with itself and would otherwise be
  // refused as unknown. For run, "m --wait -- --wait" reads the first "--wait" as an option, skips
  // "--" and leaves the second in rest; "m -y" meets neither test, so "-y" starts ARGS.
  if (next < args.size() && args[next] == kEndOfOptions) {
    ++next;
  } else if (next < args.size() && args[next].starts_with(kEndOfOptions)) {
    return refuse("unknown option " + args[next]);
  }
  // next is at most args.size() here, so the range is valid and may be empty.
  read.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
  // After "show m", a leftover "-x" is named an unknown option and "x" an unexpected argument,
  // while a lone "--" leaves rest empty and is accepted.
  if (!command.passesArguments && !read.rest.empty())
    return refuse(
        (read.rest.front().starts_with('-') ? "unknown option " : "unexpected argument ") +
        read.rest.front());
  return read;
}

Result<CommandLine> ReadCommandLine(const std::vector<std::string>& args) {
  const auto refuse = [](const std::string& why) { return Fail(why, ErrorKind::kUsage); };
  if (args.empty()) return refuse("a command is missing");
  const std::string& first = args.front();
  if (IsHelpOption(first)) return CommandLine{CommandLine::Action::kHelp, "", {}};
  if (IsVersionOption(first)) return CommandLine{CommandLine::Action::kVersion, "", {}};
  if (first == kHelpCommand) return ReadHelpCommand(args);
  const CommandUsage* command = CommandNamed(first);
  if (command == nullptr) return refuse("unknown command \"" + first + "\"");
  const std::vector<std::string> own(args.begin() + 1, args.end());
  // Asked before the arguments are read, so that "init --help" prints help instead of being
  // refused for its missing DIR.
  if (AsksForHelp(*command, own)) return CommandLine{CommandLine::Action::kHelp, first, {}};
  auto read = ReadCommandArguments(first, own);
  if (!read) return std::move(read).error();
  return CommandLine{CommandLine::Action::kCommand, first, std::move(*read)};
}

}  // namespace qvn::tools
