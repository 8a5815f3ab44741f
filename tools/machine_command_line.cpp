/*
 * Keeps each command's name and options in one table that feeds both the usage texts and the
 * argument reading, so an option added to a row is printed and accepted alike.
 * ReadCommandArguments finds the row by name, takes DIR, walks the options and then judges what is
 * left over. The lookups answer null for a name the table lacks, and their callers test for that
 * before using the row.
 */
#include "tools/machine_command_line.h"

#include <algorithm>
#include <initializer_list>

namespace qvn::tools {
namespace {

struct OptionUsage {
  std::string_view name;   // "--model"
  std::string_view value;  // "M", as the usage names it; empty for a flag, which takes none
};

// Every command may wait for a machine that another program holds, instead of being refused.
constexpr OptionUsage kWait{"--wait", ""};

struct CommandUsage {
  std::string_view name;
  std::initializer_list<OptionUsage> options;
  bool passesArguments = false;  // ARGS after the options go to the updater
};

// main dispatches through its own map of the same names, so a new command needs an entry there and
// a row here; without the row its arguments are refused as those of no command.
const CommandUsage kCommands[] = {
    {"init",
     {{"--model", "M"}, {"--qvn-version", "V"}, {"--os", "V"}, {"--firmware-keys", "KEYS"}, kWait}},
    {"show", {kWait}},
    {"reboot", {{"--flash-seconds", "N"}, kWait}},
    {"run", {{"--bundle", "PATH"}, {"--flash-seconds", "N"}, {"--report", "OUT"}, kWait}, true},
    {"history", {{"--json", ""}, kWait}},
};

constexpr std::string_view kEndOfOptions = "--";

const CommandUsage* CommandNamed(std::string_view name) {
  const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                   [name](const CommandUsage& c) { return c.name == name; });
  return found == std::end(kCommands) ? nullptr : found;
}

std::string UsageLine(const CommandUsage& command) {
  std::string line = "qvn-machine " + std::string(command.name) + " DIR";
  // For reboot this gives "qvn-machine reboot DIR [--flash-seconds N] [--wait]": an empty value
  // drops the blank before it too.
  for (const OptionUsage& option : command.options)
    line += " [" + std::string(option.name) + (option.value.empty() ? "" : " ") +
            std::string(option.value) + "]";
  if (command.passesArguments) line += " [[--] ARGS...]";
  return line + "\n";
}

const OptionUsage* OptionOf(const CommandUsage& command, std::string_view argument) {
  const auto* found =
      std::find_if(command.options.begin(), command.options.end(),
                   [argument](const OptionUsage& option) { return option.name == argument; });
  return found == command.options.end() ? nullptr : found;
}

}  // namespace

std::string UsageText() {
  std::string text;
  // Later lines begin with seven blanks, the length of "usage: ", so that the commands line up.
  for (const CommandUsage& command : kCommands)
    text += (text.empty() ? "usage: " : "       ") + UsageLine(command);
  return text;
}

std::string UsageText(std::string_view command) {
  const CommandUsage* named = CommandNamed(command);
  return named == nullptr ? "" : "usage: " + UsageLine(*named);
}

// A flag that was given answers an empty string, so nullopt still means that the option is absent.
std::optional<std::string> CommandArguments::Value(const std::string& option) const {
  const auto found = values.find(option);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

Result<CommandArguments> ReadCommandArguments(std::string_view name,
                                              const std::vector<std::string>& args) {
  const CommandUsage* named = CommandNamed(name);
  if (named == nullptr) return Fail("no such command: " + std::string(name));
  const CommandUsage& command = *named;
  const auto refuse = [](const std::string& why) { return Fail(why, ErrorKind::kUsage); };
  if (args.empty()) return refuse("the machine folder DIR is missing");
  if (args.front().empty()) return refuse("the machine folder's name is empty");
  CommandArguments read{args.front(), {}, {}};
  std::size_t next = 1;
  // Ends with next on the first argument that is no option of this command, or past the last one;
  // the checks below rely on that position.
  for (const OptionUsage* option; next < args.size() && (option = OptionOf(command, args[next]));) {
    if (option->value.empty()) {
      read.values[args[next++]] = "";
      continue;
    }
    // The following argument is the value even if it looks like an option: "--model --wait" stores
    // "--wait" under "--model".
    if (next + 1 >= args.size()) return refuse(args[next] + " needs a value");
    read.values[args[next]] = args[next + 1];
    next += 2;
  }
  if (next < args.size() && args[next] == kEndOfOptions) {
    ++next;
  } else if (next < args.size() && args[next].starts_with(kEndOfOptions)) {
    return refuse("unknown option " + args[next]);
  }
  read.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
  // A closing "--" leaves rest empty, so "reboot DIR --" is accepted. Otherwise the first leftover
  // picks the wording: "-x" is an unknown option, "x" an unexpected argument.
  if (!command.passesArguments && !read.rest.empty())
    return refuse(
        (read.rest.front().starts_with('-') ? "unknown option " : "unexpected argument ") +
        read.rest.front());
  return read;
}

}  // namespace qvn::tools
