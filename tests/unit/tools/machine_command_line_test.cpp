/*
 * Checks how ReadCommandArguments splits a command line into the machine folder, the command's
 * options and the rest, and how UsageText describes the commands. The reader returns either the
 * parsed arguments or an error with a message and a kind.
 */
#include "tools/machine_command_line.h"

#include <gtest/gtest.h>

namespace qvn::tools {
namespace {

using Args = std::vector<std::string>;

// run's options come first; the updater's arguments follow "--", or begin at its first argument
// that is not a run option and does not begin with "--" (its own options are single-dash).
TEST(MachineCommandLineTest, RunPassesTheUpdatersArgumentsOn) {
  // Once the updater's part has begun, nothing in it is read as an option of run: after
  // -showdialogs, --flash-seconds is passed on as it stands. After "--" the same holds for
  // --flash-secs, which run itself would refuse.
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
  // A repeated option keeps its last value, and one that was not given reads as nullopt.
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
  // reboot and show refuse words that run would pass on. An option of one command is unknown to
  // another, as --bundle is to reboot, and an empty folder name is told apart from a missing one.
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
  };
  for (const Case& c : cases) {
    const auto read = ReadCommandArguments(c.command, c.args);
    // The error can be read only when there is no value, so the test stops here if the arguments
    // were taken.
    ASSERT_FALSE(read) << c.command << " took " << c.message;
    EXPECT_EQ(read.error().message, c.message);
    EXPECT_EQ(read.error().kind, ErrorKind::kUsage);
  }
}

// main's usage and each command's come from one table.
TEST(MachineCommandLineTest, EachCommandsUsageIsALineOfTheWholeUsage) {
  const std::string whole = UsageText();
  for (const char* command : {"init", "show", "reboot", "run"}) {
    const std::string own = UsageText(command);
    ASSERT_TRUE(own.starts_with("usage: qvn-machine ")) << own;
    // Dropping seven characters removes "usage: ", leaving the part that must appear in the whole
    // text.
    EXPECT_NE(whole.find(own.substr(7)), std::string::npos) << own;
  }
  EXPECT_NE(UsageText("run").find("--report OUT"), std::string::npos);
  EXPECT_NE(UsageText("reboot").find("--flash-seconds N"), std::string::npos);
}

}  // namespace
}  // namespace qvn::tools
