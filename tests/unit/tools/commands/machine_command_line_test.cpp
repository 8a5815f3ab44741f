// SPDX-License-Identifier: MIT
#include "tools/commands/machine_command_line.h"

#include <gtest/gtest.h>

namespace qvn::tools {
namespace {

using Args = std::vector<std::string>;

// run's options come first; the updater's arguments follow "--", or begin at its first argument
// that is not a run option and does not begin with "--" (its own options are single-dash).
TEST(MachineCommandLineTest, RunPassesTheUpdatersArgumentsOn) {
  // Each pair holds run's arguments and what must be left for the updater. In the second row
  // "--bundle B" is still run's own, but "-showdialogs" ends that part, so the later
  // "--flash-seconds 3" goes to the updater although run has an option of that name. In the third,
  // "--" itself is dropped and "--flash-secs" passes unchecked, while without the "--" run would
  // refuse it.
  const std::pair<Args, Args> cases[] = {
      {{"M", "-y"}, {"-y"}},
      {{"M", "--bundle", "B", "-showdialogs", "--flash-seconds", "3"},
       {"-showdialogs", "--flash-seconds", "3"}},
      {{"M", "--flash-seconds", "0", "--", "--flash-secs", "3"}, {"--flash-secs", "3"}},
      {{"M", "--"}, {}},
      {{"M", "word", "-remote"}, {"word", "-remote"}},
  };
  for (const auto& [args, rest] : cases) {
    const CommandArguments read = ReadCommandArguments("run", args).value();
    EXPECT_EQ(read.dir, "M");
    EXPECT_EQ(read.rest, rest) << args.size();
  }
  // An option given twice keeps its last value, so A then B reads as B, and an option that was not
  // given reads as nullopt rather than as an empty string.
  const CommandArguments read =
      ReadCommandArguments("run", {"M", "--report", "R", "--bundle", "A", "--bundle", "B"}).value();
  EXPECT_EQ(read.Value("--bundle"), "B");
  EXPECT_EQ(read.Value("--report"), "R");
  EXPECT_EQ(read.Value("--flash-seconds"), std::nullopt);
}

TEST(MachineCommandLineTest, RefusesWhatACommandDoesNotTakeWithItsUsage) {
  struct Case {
    std::string command;
    Args args;
    std::string message;
  };
  // The options belong to each command: reboot takes "--flash-seconds" but not "--bundle", and it
  // refuses the "-y" that run would hand on. An empty folder name and a missing one get different
  // messages, and a lone "-" in the folder's place is refused like an option.
  const Case cases[] = {
      {"run", {"M", "--flash-secs", "3"}, "unknown option --flash-secs"},
      {"run", {"M", "--bundle", "B", "--reprot", "R"}, "unknown option --reprot"},
      {"run", {"M", "--bundle"}, "--bundle needs a value"},
      {"reboot", {"M", "-y"}, "unknown option -y"},
      {"reboot", {"M", "--flash-seconds", "1", "--bundle", "B"}, "unknown option --bundle"},
      {"show", {"M", "extra"}, "unexpected argument extra"},
      {"init", {"M", "--qvn-version"}, "--qvn-version needs a value"},
      {"init", {""}, "the machine folder's name is empty"},
      {"run", {"", "-y"}, "the machine folder's name is empty"},
      {"show", {}, "the machine folder DIR is missing"},
      {"init",
       {"-x"},
       "the machine folder DIR comes first, not -x (a folder of that name is written ./-x)"},
      {"run",
       {"--wait", "M"},
       "the machine folder DIR comes first, not --wait (a folder of that name is written "
       "./--wait)"},
      {"history",
       {"-", "--json"},
       "the machine folder DIR comes first, not - (a folder of that name is written ./-)"},
  };
  for (const Case& c : cases) {
    const auto read = ReadCommandArguments(c.command, c.args);
    // An accepted line has no error to look at, so the test stops here before the checks below
    // read one.
    ASSERT_FALSE(read) << c.command << " took " << c.message;
    EXPECT_EQ(read.error().message, c.message);
    EXPECT_EQ(read.error().kind, ErrorKind::kUsage);
  }
}

// main's usage and each command's come from one table.
TEST(MachineCommandLineTest, EachCommandsUsageIsALineOfTheWholeUsage) {
  const std::string whole = UsageText();
  for (const char* command : {"init", "show", "reboot", "run", "history"}) {
    const std::string own = UsageText(command);
    // This must hold before the next line cuts the text: seven characters are "usage: ", and what
    // is left begins with "qvn-machine ". The search then works whatever the whole usage puts in
    // front of that command's line.
    ASSERT_TRUE(own.starts_with("usage: qvn-machine ")) << own;
    EXPECT_NE(whole.find(own.substr(7)), std::string::npos) << own;
  }
  EXPECT_NE(UsageText("run").find("--report OUT"), std::string::npos);
  EXPECT_NE(UsageText("reboot").find("--flash-seconds N"), std::string::npos);
}

using Action = CommandLine::Action;

// Help wins wherever it stands, and nothing else is read; for run, what goes to the updater stays
// the updater's.
TEST(MachineCommandLineTest, ReadsHelpVersionAndCommandsFromTheWholeLine) {
  struct Case {
    Args args;
    Action action;
    std::string command;  // the command to run or whose help; empty for the whole help
  };
  // For run, "-h" after the folder is already the updater's first argument, while "--help" there
  // still asks for run's help, even after "-y"; only a "--" before it passes it on. For show, "--"
  // hides nothing. Help also wins over errors: "-h" is not taken as the value of "--model", and
  // the "-x" in the folder's place is not complained about.
  const Case cases[] = {
      {{"-h"}, Action::kHelp, ""},
      {{"--help", "init"}, Action::kHelp, ""},
      {{"help"}, Action::kHelp, ""},
      {{"help", "history"}, Action::kHelp, "history"},
      {{"help", "--help"}, Action::kHelp, ""},
      {{"--version"}, Action::kVersion, ""},
      {{"-V"}, Action::kVersion, ""},
      {{"init", "--help"}, Action::kHelp, "init"},
      {{"init", "-h", "M"}, Action::kHelp, "init"},
      {{"init", "M", "--model", "-h"}, Action::kHelp, "init"},
      {{"init", "-x", "--help"}, Action::kHelp, "init"},
      {{"show", "M", "--", "-h"}, Action::kHelp, "show"},
      {{"history", "--help"}, Action::kHelp, "history"},
      {{"run", "-h"}, Action::kHelp, "run"},
      {{"run", "-h", "M"}, Action::kHelp, "run"},
      {{"run", "M", "--help"}, Action::kHelp, "run"},
      {{"run", "M", "-y", "--help"}, Action::kHelp, "run"},
      {{"run", "M", "-h"}, Action::kCommand, "run"},
      {{"run", "M", "--bundle", "B", "-y", "-h"}, Action::kCommand, "run"},
      {{"run", "M", "--", "--help"}, Action::kCommand, "run"},
      {{"init", "M", "--model", "X"}, Action::kCommand, "init"},
  };
  for (const Case& c : cases) {
    const auto read = ReadCommandLine(c.args);
    // The messages here and below use the first argument, so every row needs at least one; the
    // empty line is tested with the refusals.
    ASSERT_TRUE(read) << c.args.front() << " " << c.args.size() << ": " << read.error().message;
    EXPECT_EQ(read->action, c.action) << c.args.front() << " " << c.args.size();
    EXPECT_EQ(read->command, c.command) << c.args.front() << " " << c.args.size();
  }
  // The action alone does not show where the help word went, so these two lines check that it
  // reaches the updater, without the "--" that stood before it.
  EXPECT_EQ(ReadCommandLine({"run", "M", "-h"})->arguments.rest, Args{"-h"});
  EXPECT_EQ(ReadCommandLine({"run", "M", "--", "--help"})->arguments.rest, Args{"--help"});
  // This is the spelling the refusal of "-x" advises; the folder's name is kept as written, with
  // its "./".
  EXPECT_EQ(ReadCommandLine({"init", "./-x"})->arguments.dir, "./-x");
}

TEST(MachineCommandLineTest, RefusesALineWithoutACommandItKnows) {
  // A first word that is neither help, version nor a command is named as an unknown command, even
  // when it looks like an option. The last row shows that an error in a command's own arguments
  // comes through with the same text ReadCommandArguments gives it.
  const std::pair<Args, std::string> cases[] = {
      {{}, "a command is missing"},
      {{"boot", "M"}, "unknown command \"boot\""},
      {{"-x"}, "unknown command \"-x\""},
      {{"help", "boot"}, "unknown command \"boot\""},
      {{"help", "init", "show"}, "unexpected argument show"},
      {{"show", "-x"},
       "the machine folder DIR comes first, not -x (a folder of that name is written ./-x)"},
  };
  for (const auto& [args, message] : cases) {
    const auto read = ReadCommandLine(args);
    ASSERT_FALSE(read) << message;
    EXPECT_EQ(read.error().message, message);
    EXPECT_EQ(read.error().kind, ErrorKind::kUsage);
  }
}

// Each command's help: its usage line first, then one line for each of its options.
TEST(MachineCommandLineTest, EachCommandsHelpNamesItsUsageAndEveryOption) {
  const std::string whole = HelpText();
  EXPECT_TRUE(whole.starts_with(UsageText())) << whole;
  for (const char* command : {"init", "show", "reboot", "run", "history"}) {
    const std::string help = HelpText(command);
    ASSERT_TRUE(help.starts_with(UsageText(command))) << help;
    // The line break and indent before the name and the space after it tie the match to the
    // command's own row, so the name inside a sentence or a longer word does not count.
    EXPECT_NE(whole.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    const std::string usage = UsageText(command);
    // Walks through the optional arguments in the usage line, so an option added there without a
    // help line fails this test with no change to it.
    for (std::size_t at = usage.find("[--"); at != std::string::npos;
         at = usage.find("[--", at + 1)) {
      // Cuts the bare option out of the brackets: it starts one past the "[" and ends before the
      // next space or "]", so "[--report OUT]" would give "--report".
      const std::string option = usage.substr(at + 1, usage.find_first_of(" ]", at) - at - 1);
      EXPECT_NE(help.find("\n  " + option), std::string::npos) << command << " " << option;
    }
  }
  // An unknown command gives empty help, not an error.
  EXPECT_EQ(HelpText("boot"), "");
  EXPECT_TRUE(VersionText().starts_with("qvn-machine ")) << VersionText();
  EXPECT_TRUE(VersionText().ends_with("\n"));
}

}  // namespace
}  // namespace qvn::tools
