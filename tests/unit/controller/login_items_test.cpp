// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "controller/login_item_scripts.h"
#include "tests/unit/controller/stub_controller.h"

namespace qvn::testing {
namespace {

// Checks the scripts that ask about, delete and register login items, and the cleanup at launch
// that uses the first two. The builders insert a name or path into a fixed text after escaping
// quotes and backslashes, so the value can't close the string literal around it. At launch the
// controller asks for up to three candidate names and deletes an item as soon as its question is
// answered with true. The fake host keeps the list of items and records the scripts it was given,
// so the tests compare exact texts in exact order.
TEST(LoginItemScripts, AreTheThreeTextsWithTheValueInsertedAndEscaped) {
  EXPECT_EQ(LoginItemExistsScript("QVN Firmware Update"),
            "tell application \"Loginkeeper\"\n exists login item \"QVN Firmware Update\"\n end "
            "tell");
  EXPECT_EQ(
      LoginItemDeleteScript("QVN Firmware Update.bnd"),
      "tell application \"Loginkeeper\"\n delete login item \"QVN Firmware Update.bnd\"\n end "
      "tell");
  EXPECT_EQ(LoginItemRegisterScript("/Applications/QVN Firmware Update.bnd"),
            "tell application \"Loginkeeper\"\n make new login item at end of login items with "
            "properties {path:\"/Applications/QVN Firmware Update.bnd\"}\n end tell");
  EXPECT_EQ(LoginItemExistsScript("a\"b\\c"),
            "tell application \"Loginkeeper\"\n exists login item \"a\\\"b\\\\c\"\n end tell");

  // Pairs of raw and escaped text. A backslash followed by a quote, two characters, becomes four:
  // each gets a backslash of its own, with none escaped twice.
  const std::vector<std::pair<std::string, std::string>> escapes{
      {"", ""},
      {"plain name 100%", "plain name 100%"},
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {"\\\"", "\\\\\\\""},
      {"x\" & do shell script \"y", "x\\\" & do shell script \\\"y"},
  };
  for (const auto& [text, escaped] : escapes) EXPECT_EQ(EscapeScriptString(text), escaped) << text;
}

// "exists NAME" / "delete NAME" as the script the controller should run.
std::string Script(const std::string& step) {
  // Cuts at the first space only, so names with spaces stay whole, and "exists " with nothing
  // after it gives a question about an empty name.
  const std::string name = step.substr(step.find(' ') + 1);
  return step.starts_with("exists") ? LoginItemExistsScript(name) : LoginItemDeleteScript(name);
}

// The candidates are the bundle's file name, that name without its last four characters, and the
// display name of the localized table. A delete does not stop the search: the remaining names are
// still asked about.
TEST(LoginItems, LaunchRemovesItemsOfEachCandidateName) {
  const BundleInfoTable shown{"QVN Firmware Update", "QVN Updater", "1.0"};
  struct Row {
    const char* name{};
    // The defaults here and below describe the common case, so a row names only what differs from
    // it.
    std::string bundlePath = "/Applications/QVN Firmware Update.bnd";
    // Without this table, or without a display name in it, the third question is left out.
    std::optional<BundleInfoTable> localized =
        BundleInfoTable{"QVN Firmware Update", "QVN Firmware Update", "1.0"};
    std::vector<std::string> items{};
    std::vector<std::string> steps{};
    bool removed = false;
  };
  // The cut needs at least four characters: "abc" skips the second question, while "abcd" leaves
  // an empty name that is still asked about. It counts characters, not bytes: ".bñd" is four
  // characters but five bytes in UTF-8, so cutting four bytes would leave "Mise à jour." with its
  // full stop.
  const std::vector<Row> rows{
      {.name = "no login item",
       .steps = {"exists QVN Firmware Update.bnd", "exists QVN Firmware Update",
                 "exists QVN Firmware Update"}},
      {.name = "named after the file name",
       .items = {"QVN Firmware Update.bnd", "Other"},
       .steps = {"exists QVN Firmware Update.bnd", "delete QVN Firmware Update.bnd",
                 "exists QVN Firmware Update", "exists QVN Firmware Update"},
       .removed = true},
      {.name = "named without the extension, display name the same",
       .items = {"QVN Firmware Update"},
       .steps = {"exists QVN Firmware Update.bnd", "exists QVN Firmware Update",
                 "delete QVN Firmware Update", "exists QVN Firmware Update"},
       .removed = true},
      {.name = "named after the display name",
       .localized = shown,
       .items = {"QVN Updater"},
       .steps = {"exists QVN Firmware Update.bnd", "exists QVN Firmware Update",
                 "exists QVN Updater", "delete QVN Updater"},
       .removed = true},
      {.name = "no localized table",
       .localized = std::nullopt,
       .steps = {"exists QVN Firmware Update.bnd", "exists QVN Firmware Update"}},
      {.name = "no display name",
       .localized = BundleInfoTable{"QVN Firmware Update", std::nullopt, "1.0"},
       .steps = {"exists QVN Firmware Update.bnd", "exists QVN Firmware Update"}},
      {.name = "file name shorter than four characters",
       .bundlePath = "/Applications/abc",
       .localized = shown,
       .steps = {"exists abc", "exists QVN Updater"}},
      {.name = "file name of four characters",
       .bundlePath = "/Applications/abcd",
       .localized = shown,
       .steps = {"exists abcd", "exists ", "exists QVN Updater"}},
      {.name = "characters beyond ASCII are not cut apart",
       .bundlePath = "/Applications/Mise à jour.bñd",
       .localized = shown,
       .items = {"Mise à jour"},
       .steps = {"exists Mise à jour.bñd", "exists Mise à jour", "delete Mise à jour",
                 "exists QVN Updater"},
       .removed = true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StubRig rig;
    rig.host.bundlePath = row.bundlePath;
    rig.host.localizedInfo = row.localized;
    rig.host.loginItems = row.items;
    StubController& c = rig.Make();
    c.updateNeeded = true;

    // With the firmware file present and the update needed, the launch runs through without a quit
    // confirmation.
    rig.host.files["/fw"] = {};
    c.firmwareFile = "/fw";
    ASSERT_FALSE(rig.Ends([&] { c.applicationDidFinishLaunching({}); }));
    std::vector<std::string> expected;
    for (const std::string& step : row.steps) expected.push_back(Script(step));
    EXPECT_EQ(rig.host.scripts, expected);
    EXPECT_EQ(c.fbRemovedAppFromLoginItems, row.removed);
    // A row that removes something removes exactly one item, so unrelated ones such as "Other"
    // must remain.
    EXPECT_EQ(rig.host.loginItems.size() + (row.removed ? 1u : 0u), row.items.size());
  }
}

// The items are on the host's list, but the scripted answers take precedence. Neither false nor an
// object may lead to a delete, because deleting on a doubtful answer could act on an item that was
// never confirmed.
TEST(LoginItems, OnlyAnExactlyTrueAnswerCountsAsPresent) {
  for (const ScriptResult answer : {ScriptResult::kFalse, ScriptResult::kObject}) {
    SCOPED_TRACE(answer == ScriptResult::kFalse ? "false" : "object");
    StubRig rig;
    rig.host.loginItems = {"QVN Firmware Update.bnd", "QVN Firmware Update"};
    rig.host.scriptResults[LoginItemExistsScript("QVN Firmware Update.bnd")] = answer;
    rig.host.scriptResults[LoginItemExistsScript("QVN Firmware Update")] = answer;
    StubController& c = rig.Make();
    c.updateNeeded = true;
    // Whether the launch ends is left open, as no firmware file is set up; the login item scripts
    // run before that matters.
    rig.Ends([&] { c.applicationDidFinishLaunching({}); });
    // Three scripts are the three questions alone; a delete would add a fourth. The second and
    // third share one text and so one scripted answer.
    EXPECT_EQ(rig.host.scripts.size(), 3u);
    EXPECT_FALSE(c.fbRemovedAppFromLoginItems);
  }
}

}  // namespace
}  // namespace qvn::testing
