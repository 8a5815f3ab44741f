// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/controller/stub_controller.h"

namespace qvn::testing {
namespace {

// Checks ParseArguments, which walks the command line from first to last and acts on the options
// it knows: help prints a text and asks to quit, -y sets fbNoUserPrompt, and -showdialogs runs the
// dialog preview. Text that is not an exact match apart from letter case is passed over without a
// message. Results are read from the fake host's standard output, the controller's flags and the
// rig's journal, which also gives the order of events.
constexpr const char* kHelp = "\n[-h | -help]\n";

// Order shows in the mixed rows: "-showdialogs -h" previews once and then ends, while "-h
// -showdialogs" ends before a preview. "-remote" has no effect, so fbRemoteOnly stays false
// throughout.
TEST(CommandLineOptions, EachArgumentActsInOrderIgnoringLetterCaseOnly) {
  struct Row {
    std::vector<std::string> arguments;  // after the program's path
    bool ends;
    std::string output;
    bool noUserPrompt;
    int previews;
  };
  const std::vector<Row> rows{
      {{}, false, "", false, 0},
      {{"-h"}, true, kHelp, false, 0},
      {{"-H"}, true, kHelp, false, 0},
      {{"-help"}, true, kHelp, false, 0},
      {{"-HELP"}, true, kHelp, false, 0},
      {{"--help"}, false, "", false, 0},
      {{"-h1"}, false, "", false, 0},
      {{"-yes"}, false, "", false, 0},
      {{"-y"}, false, "", true, 0},
      {{"-Y"}, false, "", true, 0},
      {{"-remote"}, false, "", false, 0},
      {{"remote", "y", "showdialogs"}, false, "", false, 0},
      {{"-ShowDialogs"}, false, "", false, 1},
      {{"-showdialogs", "-y", "-SHOWDIALOGS", "-Y"}, false, "", true, 2},
      {{"-showdialogs", "-h"}, true, kHelp, false, 1},
      {{"-h", "-showdialogs"}, true, kHelp, false, 0},
      {{"-y", "-h", "-y"}, true, kHelp, true, 0},
  };
  for (const Row& row : rows) {
    std::string trace;
    for (const std::string& argument : row.arguments) trace += argument + " ";
    SCOPED_TRACE(trace);
    StubRig rig;
    // Appended rather than assigned, so that the rig's own first entry, the program path, stays in
    // front.
    rig.host.arguments.insert(rig.host.arguments.end(), row.arguments.begin(), row.arguments.end());
    StubController& c = rig.Make();
    c.stubPreview = true;

    EXPECT_EQ(rig.Ends([&] { c.ParseArguments(); }), row.ends);
    EXPECT_EQ(rig.host.standardOutput, row.output);
    EXPECT_EQ(c.fbNoUserPrompt, row.noUserPrompt);
    EXPECT_FALSE(c.fbRemoteOnly);
    EXPECT_EQ(rig.journal.With("call: showAllDialogs").size(), static_cast<size_t>(row.previews));
  }
}

TEST(CommandLineOptions, ProgramPathIsReadAndARefusedHelpRequestGoesOn) {
  StubRig rig;
  // Replaces the whole list, so "-Y" stands where the program path belongs. It still sets
  // fbNoUserPrompt, which shows that parsing starts at index 0.
  rig.host.arguments = {"-Y", "-h", "-showdialogs"};
  rig.toolkit.AnswerAlerts({kAlertAlternate});
  StubController& c = rig.Make();
  c.stubPreview = true;
  c.fbNeedsUpdate = true;  // the quit confirmation decides, and is refused

  EXPECT_FALSE(rig.Ends([&] { c.ParseArguments(); }));
  EXPECT_TRUE(c.fbNoUserPrompt);
  EXPECT_EQ(rig.host.standardOutput, kHelp);
  // The help text comes out before the request to terminate, and once that is refused the loop
  // goes on to "-showdialogs".
  EXPECT_EQ(Lines(rig.journal, {"stdout: ", "terminate: ", "call: "}),
            (std::vector<std::string>{std::string("stdout: ") + kHelp, "terminate: 0",
                                      "call: showAllDialogs"}));
}

}  // namespace
}  // namespace qvn::testing
