// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/unit/controller/stub_controller.h"

namespace qvn::testing {
namespace {

// Checks applicationDidFinishLaunching from activation to the visible window. The stub controller
// records its hooks as "call: " lines in the same journal as scripts, log, output and window
// events, so one list shows the order of them all. The hooks' answers and the firmware path are
// set before the launch, and rig.Ends reports whether the process ended on the way. The tests
// cover the full order, the name and version taken from the bundle tables, the failure paths, and
// the two options that change the sequence.
constexpr const char* kHint =
    "stdout: Run the executable in the Contents/Halcyra folder with '-h' option to learn about "
    "running remotely.\n";
constexpr const char* kGenericMessage =
    "An unexpected error occurred. Your firmware can not be updated.";
constexpr const char* kQuitMessage = "Are you sure you want to quit?";

// Spells the script out by hand instead of calling the production builder, so a change in that
// builder's text shows up here as a failure.
std::string ExistsScript(const std::string& name) {
  return "script: tell application \"Loginkeeper\"\n exists login item \"" + name + "\"\n end tell";
}

TEST(LaunchSequence, RunsItsStepsInOrderAndShowsTheWindow) {
  StubRig rig;
  // The space in the path shows that the value is logged whole. The variable has to be removed as
  // well as logged, which the GetEnvironment check below confirms.
  rig.host.environment["TMPDIR"] = "/var/tmp/a b";
  rig.host.files["/fw/r41.qvn"] = {};
  StubController& c = rig.Make();
  c.firmwareFile = "/fw/r41.qvn";
  c.updateNeeded = true;

  ASSERT_FALSE(rig.Ends([&] { c.applicationDidFinishLaunching({}); }));

  // The three scripts ask for the bundle's file name, that name without its extension, and the
  // display name. The last two are equal here, and the question is still asked twice.
  const std::vector<std::string> expected{
      "activate",
      "title: QVN Firmware Update 1.0",
      ExistsScript("QVN Firmware Update.bnd"),
      ExistsScript("QVN Firmware Update"),
      ExistsScript("QVN Firmware Update"),
      "log: TMPDIR is set to '/var/tmp/a b', unsetting it.",
      "unsetenv: TMPDIR",
      "log: QVN Firmware Update version 1.0",
      kHint,
      "call: loadFirmwareFile",
      "call: InitialRequirementsAreMet",
      "call: isUpdateNeeded",
      "call: DoSetUp",
      "center",
      "show",
  };
  // Compares the whole journal, so an extra event fails the test just as a missing or misplaced
  // one does.
  EXPECT_EQ(rig.journal.lines, expected);
  EXPECT_FALSE(rig.host.GetEnvironment("TMPDIR"));
  EXPECT_TRUE(c.fbNeedsUpdate);
  EXPECT_FALSE(c.fbStartedUpdate);
  EXPECT_EQ(c.fAppVersString, "1.0");
}

// The logged name comes from the localized table and falls back to "updater", while version and
// title use the plain table alone. In the second row the localized version "9" is ignored and
// "1.2" is used.
TEST(LaunchSequence, NameVersionAndTitleFollowTheBundleInformation) {
  const BundleInfoTable full{"Localized Name", "Shown Name", "1.2"};
  struct Row {
    const char* name;
    std::optional<BundleInfoTable> localized, plain;
    const char* expectedTitle;
    const char* expectedLog;
    // No value when the plain table or its version is missing; the log then says "unknown" and the
    // title stays as it was.
    std::optional<std::string> expectedVersion;
  };
  const std::vector<Row> rows{
      {"both tables", full, full, "Updater 1.2", "log: Localized Name version 1.2", "1.2"},
      {"localized table without a name", BundleInfoTable{std::nullopt, "Shown", "9"}, full,
       "Updater 1.2", "log: updater version 1.2", "1.2"},
      {"no localized table", std::nullopt, full, "Updater 1.2", "log: updater version 1.2", "1.2"},
      {"plain table without a version", full, BundleInfoTable{"n", "d", std::nullopt}, "Updater",
       "log: Localized Name version unknown", std::nullopt},
      {"no plain table", full, std::nullopt, "Updater", "log: Localized Name version unknown",
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StubRig rig;
    rig.host.localizedInfo = row.localized;
    rig.host.plainInfo = row.plain;
    // The version is added to the title the window already has: "Updater" becomes "Updater 1.2".
    rig.toolkit.window.title = "Updater";
    StubController& c = rig.Make();
    c.updateNeeded = true;
    c.firmwareFile = "/fw";
    // The file must exist, or the launch would show the missing firmware dialogs and add log lines
    // to the one expected below.
    rig.host.files["/fw"] = {};

    ASSERT_FALSE(rig.Ends([&] { c.applicationDidFinishLaunching({}); }));
    EXPECT_EQ(rig.toolkit.window.title, row.expectedTitle);
    EXPECT_EQ(rig.journal.With("log: "), std::vector<std::string>{row.expectedLog});
    EXPECT_EQ(c.fAppVersString, row.expectedVersion);
    EXPECT_EQ(rig.journal.With("title: ").size(), row.plain && row.plain->version ? 1u : 0u);
    EXPECT_TRUE(rig.journal.With("unsetenv").empty());
  }
}

// Unmet requirements end the process with no alert, and a refused update ends it after one alert.
// A missing firmware file is noticed only after all four hooks have run, and then the user's
// answer to the quit confirmation decides.
TEST(LaunchSequence, FailuresEndTheProcessOrGoThroughTheQuitConfirmation) {
  struct Row {
    const char* name;
    bool requirementsMet;
    // No value leaves the controller's default decision in place, which refuses the update.
    std::optional<bool> updateNeeded;
    std::optional<std::string> firmwareFile;
    // Used up in the order of the alerts: {1, 0} dismisses the general error message with 1 and
    // then cancels the quit confirmation with 0.
    std::vector<std::int32_t> answers;
    bool ends;
    std::vector<std::string> alerts;  // messages, in order
    std::vector<std::string> calls;
    std::vector<std::string> logs;  // beyond the version line
  };
  const std::vector<std::string> all{"call: loadFirmwareFile", "call: InitialRequirementsAreMet",
                                     "call: isUpdateNeeded", "call: DoSetUp"};
  // Three dialog codes are logged, 21, 22 and 1, although only two alerts appear. A firmware name
  // without a value is logged as an empty path.
  const auto missing = [](const std::string& path) {
    return std::vector<std::string>{"log: No firmware file at path " + path,
                                    "log: CommonUpdaterController::showDialog:21",
                                    "log: CommonUpdaterController::showDialog:22",
                                    "log: CommonUpdaterController::showDialog:1"};
  };
  const std::vector<std::string> missingAlerts{kGenericMessage, kQuitMessage};
  // clang-format off
  const std::vector<Row> rows{
      {"requirements not met", false, true, "/fw/present", {}, true, {}, {all[0], all[1]}, {}},
      {"default decision refuses", true, std::nullopt, "/fw/present", {}, true,
       {"Your firmware doesn't require this update."}, {all[0], all[1], all[2]},
       {"log: CommonUpdaterController::showDialog:8"}},
      {"firmware missing, quit confirmed", true, true, "/fw/missing", {1, 1}, true, missingAlerts,
       all, missing("/fw/missing")},
      {"firmware missing, quit cancelled", true, true, "/fw/missing", {1, 0}, false, missingAlerts,
       all, missing("/fw/missing")},
      {"no firmware file name", true, true, std::nullopt, {1, 0}, false, missingAlerts, all,
       missing("")},
      {"firmware present", true, true, "/fw/present", {}, false, {}, all, {}},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StubRig rig;
    // The only firmware file on the fake host, so "/fw/missing" and an absent name both fail the
    // check.
    rig.host.files["/fw/present"] = {};
    rig.toolkit.AnswerAlerts(row.answers);
    StubController& c = rig.Make();
    c.requirementsMet = row.requirementsMet;
    c.updateNeeded = row.updateNeeded;
    c.firmwareFile = row.firmwareFile;

    EXPECT_EQ(rig.Ends([&] { c.applicationDidFinishLaunching({}); }), row.ends);
    std::vector<std::string> messages;
    for (const FakeAlert& alert : rig.toolkit.alerts) messages.push_back(alert.message);
    EXPECT_EQ(messages, row.alerts);
    EXPECT_EQ(rig.journal.With("call: "), row.calls);
    std::vector<std::string> logs = rig.journal.With("log: ");
    // The first log line is the version line, which the rows leave out because it is the same for
    // them all.
    logs.erase(logs.begin());
    EXPECT_EQ(logs, row.logs);
    // The window is shown exactly when the process goes on, even without a firmware file if the
    // user cancels quitting.
    EXPECT_EQ(rig.toolkit.window.shown, !row.ends);
    EXPECT_EQ(rig.journal.With("will-terminate").size(), row.ends ? 1u : 0u);
  }
}

// Options are handled after the login item scripts and the version line but before the hint and
// the hooks. Help therefore ends with three scripts run and no hook called.
TEST(LaunchSequence, HelpOptionEndsBeforeTheHooksAndPreviewSkipsTheFirmwareLoading) {
  {
    SCOPED_TRACE("-h");
    StubRig rig;
    rig.host.arguments.push_back("-h");
    StubController& c = rig.Make();
    EXPECT_TRUE(rig.Ends([&] { c.applicationDidFinishLaunching({}); }));
    EXPECT_EQ(rig.host.standardOutput, "\n[-h | -help]\n");
    EXPECT_EQ(rig.journal.With("log: "),
              std::vector<std::string>{"log: QVN Firmware Update version 1.0"});
    EXPECT_EQ(rig.journal.With("script: ").size(), 3u);
    EXPECT_TRUE(rig.journal.With("call: ").empty());
  }
  {
    SCOPED_TRACE("-showdialogs");
    StubRig rig;
    rig.host.arguments.push_back("-showdialogs");
    rig.host.files["/fw"] = {};
    StubController& c = rig.Make();
    c.stubPreview = true;
    c.firmwareFile = "/fw";
    c.updateNeeded = true;
    ASSERT_FALSE(rig.Ends([&] { c.applicationDidFinishLaunching({}); }));
    // The preview comes before the hint and takes the place of loadFirmwareFile; the other three
    // hooks still run in their usual order.
    const std::vector<std::string> expected{"call: showAllDialogs", kHint,
                                            "call: InitialRequirementsAreMet",
                                            "call: isUpdateNeeded", "call: DoSetUp"};
    EXPECT_EQ(Lines(rig.journal, {"call: ", "stdout: "}), expected);
    EXPECT_TRUE(rig.toolkit.window.shown);
  }
}

}  // namespace
}  // namespace qvn::testing
