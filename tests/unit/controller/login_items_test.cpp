#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "controller/login_item_scripts.h"
#include "tests/unit/controller/stub_controller.h"

namespace qvn::testing {
namespace {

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

// A host whose login-item manager keeps a list: the existence test and the deletion act on it.
// Answers set in scriptResults take precedence.
class LoginKeeperHost : public FakeHost {
 public:
  using FakeHost::FakeHost;
  std::vector<std::string> items;

  ScriptResult ScriptRunner(const std::string& script) override {
    if (const ScriptResult fixed = FakeHost::ScriptRunner(script); fixed != ScriptResult::kNone)
      return fixed;
    for (auto item = items.begin(); item != items.end(); ++item) {
      if (script == LoginItemExistsScript(*item)) return ScriptResult::kTrue;
      if (script == LoginItemDeleteScript(*item)) {
        items.erase(item);
        return ScriptResult::kTrue;
      }
    }
    return script.find(" exists ") != std::string::npos ? ScriptResult::kFalse
                                                        : ScriptResult::kNone;
  }
};

// The stub controller on a LoginKeeperHost in place of the rig's own host.
struct LoginRig : ControllerRig<StubController> {
  LoginKeeperHost keeper{journal};
  StubController& Make() {
    controller = std::make_unique<StubController>(keeper, toolkit, toolkit.Refs());
    toolkit.app.delegate = controller.get();
    return *controller;
  }
};

// "exists NAME" / "delete NAME" as the script the controller should run.
std::string Script(const std::string& step) {
  const std::string name = step.substr(step.find(' ') + 1);
  return step.starts_with("exists") ? LoginItemExistsScript(name) : LoginItemDeleteScript(name);
}

TEST(LoginItems, LaunchRemovesItemsOfEachCandidateName) {
  const BundleInfoTable shown{"QVN Firmware Update", "QVN Updater", "1.0"};
  struct Row {
    const char* name{};
    std::string bundlePath = "/Applications/QVN Firmware Update.bnd";
    std::optional<BundleInfoTable> localized =
        BundleInfoTable{"QVN Firmware Update", "QVN Firmware Update", "1.0"};
    std::vector<std::string> items{};
    std::vector<std::string> steps{};
    bool removed = false;
  };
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
    LoginRig rig;
    rig.keeper.bundlePath = row.bundlePath;
    rig.keeper.localizedInfo = row.localized;
    rig.keeper.items = row.items;
    StubController& c = rig.Make();
    c.updateNeeded = true;

    rig.keeper.files["/fw"] = {};
    c.firmwareFile = "/fw";
    ASSERT_FALSE(rig.Ends([&] { c.applicationDidFinishLaunching({}); }));
    std::vector<std::string> expected;
    for (const std::string& step : row.steps) expected.push_back(Script(step));
    EXPECT_EQ(rig.keeper.scripts, expected);
    EXPECT_EQ(c.fbRemovedAppFromLoginItems, row.removed);
    EXPECT_EQ(rig.keeper.items.size() + (row.removed ? 1u : 0u), row.items.size());
  }
}

TEST(LoginItems, OnlyAnExactlyTrueAnswerCountsAsPresent) {
  for (const ScriptResult answer : {ScriptResult::kFalse, ScriptResult::kObject}) {
    SCOPED_TRACE(answer == ScriptResult::kFalse ? "false" : "object");
    LoginRig rig;
    rig.keeper.items = {"QVN Firmware Update.bnd", "QVN Firmware Update"};
    rig.keeper.scriptResults[LoginItemExistsScript("QVN Firmware Update.bnd")] = answer;
    rig.keeper.scriptResults[LoginItemExistsScript("QVN Firmware Update")] = answer;
    StubController& c = rig.Make();
    c.updateNeeded = true;
    rig.Ends([&] { c.applicationDidFinishLaunching({}); });
    EXPECT_EQ(rig.keeper.scripts.size(), 3u);
    EXPECT_FALSE(c.fbRemovedAppFromLoginItems);
  }
}

}  // namespace
}  // namespace qvn::testing
