// SPDX-License-Identifier: MIT
#include "platform/sim/loginkeeper.h"

#include <gtest/gtest.h>

#include "controller/login_item_scripts.h"
#include "tests/unit/platform/sim/temp_machine.h"

namespace qvn::sim {
namespace {

using testing::ReadFile;
using testing::WriteFile;

TEST(LoginkeeperScript, UnderstandsExactlyTheThreeScripts) {
  const struct {
    std::string text;
    std::optional<LoginkeeperCommand> command;
    std::string argument;
  } rows[] = {
      {"tell application \"Loginkeeper\"\n exists login item \"QVN\"\n end tell",
       LoginkeeperCommand::kExists, "QVN"},
      {"tell application \"Loginkeeper\"\n delete login item \"QVN Firmware Update.bnd\"\n end "
       "tell",
       LoginkeeperCommand::kDelete, "QVN Firmware Update.bnd"},
      {"tell application \"Loginkeeper\"\n make new login item at end of login items with "
       "properties {path:\"/A/Q.bnd\"}\n end tell",
       LoginkeeperCommand::kRegister, "/A/Q.bnd"},
      {"tell application \"Loginkeeper\"\n exists login item \"a \\\"b\\\" \\\\c\"\n end tell",
       LoginkeeperCommand::kExists, "a \"b\" \\c"},
      {"tell application \"Loginkeeper\"\n exists login item \"\"\n end tell",
       LoginkeeperCommand::kExists, ""},
      // Another application, other escapes, stray text, other layouts: not understood.
      {"tell application \"Finder\"\n exists login item \"QVN\"\n end tell", std::nullopt, ""},
      {"tell application \"Loginkeeper\"\n exists login item \"a\\nb\"\n end tell", std::nullopt,
       ""},
      {"tell application \"Loginkeeper\"\n exists login item \"a\"b\"\n end tell", std::nullopt,
       ""},
      {"tell application \"Loginkeeper\"\n exists login item \"QVN\n end tell", std::nullopt, ""},
      {"tell application \"Loginkeeper\"\n exists login item \"QVN\"\n end tell\n", std::nullopt,
       ""},
      {"tell application \"Loginkeeper\"\nexists login item \"QVN\"\nend tell", std::nullopt, ""},
      {"tell application \"Loginkeeper\"\n launch login item \"QVN\"\n end tell", std::nullopt, ""},
      {"tell application \"Loginkeeper\"\n make new login item at end of login items with "
       "properties {path:\"/A\"\n end tell",
       std::nullopt, ""},
      {"do shell script \"rm -rf /\"", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const auto& row : rows) {
    const auto script = ParseLoginkeeperScript(row.text);
    // Fatal, because the lines below dereference the result. The text is printed, since the rows
    // have no other label.
    ASSERT_EQ(script.has_value(), row.command.has_value()) << row.text;
    // Rows that are expected to be refused end here; their argument column is not compared.
    if (!script) continue;
    EXPECT_EQ(script->command, *row.command) << row.text;
    EXPECT_EQ(script->argument, row.argument) << row.text;
  }
}

// Trailing slashes go first, then the folders, then the extension: "/Applications/QVN.bnd///"
// gives "QVN.bnd" and then "QVN". A path of slashes alone, or an empty one, gives an empty name.
TEST(LoginkeeperScript, TheItemsNameIsTheBundlesFileNameLessItsExtension) {
  const std::pair<const char*, const char*> kCases[] = {
      {"/Applications/QVN Firmware Update.bnd", "QVN Firmware Update"},
      {"/Applications/QVN.bnd///", "QVN"},
      {"QVN.bnd/", "QVN"},
      {"/", ""},
      {"//", ""},
      {"", ""},
  };
  for (const auto& [path, name] : kCases) EXPECT_EQ(LoginItemName(path), name) << path;
}

// Ties the writer's quoting to the parser's unquoting: a name with a backslash and quotes must
// come back exactly as it went in, or the updater would ask about another item.
TEST(LoginkeeperScript, ReadsBackWhatTheUpdaterWrites) {
  const std::string awkward = "We\\ird \"Name\".bnd";
  const auto script = ParseLoginkeeperScript(LoginItemExistsScript(awkward));
  ASSERT_TRUE(script);
  EXPECT_EQ(script->argument, awkward);
}

struct LoginkeeperRun : ::testing::Test {
  // Must stay the first member: the list's path and the keeper are both initialised from its
  // folder, in the order of declaration.
  testing::TempMachine machine;
  std::filesystem::path list = machine.dir / "login-items.json";
  // The flag tells whether Loginkeeper runs; with false, as in the last test, scripts answer
  // kNone.
  Loginkeeper keeper{machine::MachineDir(machine.dir), true};
};

TEST_F(LoginkeeperRun, RegistersTestsAndDeletes) {
  EXPECT_EQ(keeper.Run(LoginItemExistsScript("QVN Firmware Update")), ScriptResult::kFalse);
  // Only a path is given here. The name asked for below is derived from it, less the folder and
  // ".bnd".
  EXPECT_EQ(keeper.Run(LoginItemRegisterScript("/Apps/QVN Firmware Update.bnd")),
            ScriptResult::kObject);
  EXPECT_NE(ReadFile(list).find("\"path\": \"/Apps/QVN Firmware Update.bnd\""), std::string::npos);
  EXPECT_EQ(keeper.Run(LoginItemExistsScript("QVN Firmware Update")), ScriptResult::kTrue);
  // Items are matched by the derived name, so the file name with its extension finds nothing.
  EXPECT_EQ(keeper.Run(LoginItemExistsScript("QVN Firmware Update.bnd")), ScriptResult::kFalse);
  EXPECT_EQ(keeper.Run(LoginItemDeleteScript("QVN Firmware Update")), ScriptResult::kTrue);
  // Deleting an item that is gone is a failure, kNone, whereas asking for it is answered with a
  // plain kFalse.
  EXPECT_EQ(keeper.Run(LoginItemDeleteScript("QVN Firmware Update")), ScriptResult::kNone);
  EXPECT_EQ(keeper.Run(LoginItemExistsScript("QVN Firmware Update")), ScriptResult::kFalse);
}

TEST_F(LoginkeeperRun, DeletesOnlyTheNamedItem) {
  // Written before the first script runs, because the keeper reads the list then and does not look
  // again.
  WriteFile(list, R"([{"name": "Mail", "path": "/Apps/Mail.bnd"},
                      {"name": "QVN", "path": "/Apps/QVN.bnd"}])");
  EXPECT_EQ(keeper.Run(LoginItemDeleteScript("QVN")), ScriptResult::kTrue);
  EXPECT_EQ(keeper.Run(LoginItemExistsScript("Mail")), ScriptResult::kTrue);
  // Searches the whole file, so neither the name nor the path of the deleted item may remain.
  EXPECT_EQ(ReadFile(list).find("QVN"), std::string::npos);
}

// The updater is the list's only writer while it runs: the list is read once, at the first script
// that reads it well, and kept as written.
TEST_F(LoginkeeperRun, ReadsTheListOnceAndKeepsWhatItWrote) {
  // A list that cannot be parsed is not kept: this script fails, and the next one reads the file
  // afresh and finds Mail.
  WriteFile(list, "{not a list");
  EXPECT_EQ(keeper.Run(LoginItemExistsScript("Mail")), ScriptResult::kNone);
  WriteFile(list, R"([{"name": "Mail", "path": "/Apps/Mail.bnd"}])");
  EXPECT_EQ(keeper.Run(LoginItemExistsScript("Mail")), ScriptResult::kTrue);

  // Emptied behind the keeper's back. It still answers from memory, and the registration below
  // writes that memory out, so Mail returns to the file beside QVN.
  WriteFile(list, "[]");
  EXPECT_EQ(keeper.Run(LoginItemExistsScript("Mail")), ScriptResult::kTrue);
  EXPECT_EQ(keeper.Run(LoginItemRegisterScript("/Apps/QVN.bnd")), ScriptResult::kObject);
  EXPECT_NE(ReadFile(list).find("/Apps/Mail.bnd"), std::string::npos);
  EXPECT_EQ(keeper.Run(LoginItemExistsScript("QVN")), ScriptResult::kTrue);
}

TEST_F(LoginkeeperRun, FailsWithoutTouchingTheList) {
  // Registering must not replace a list it could not read with a new one, since that would lose
  // the entries; the file has to stay byte for byte the same.
  const std::string unreadable = "{not a list";
  WriteFile(list, unreadable);
  EXPECT_EQ(keeper.Run(LoginItemRegisterScript("/Apps/QVN.bnd")), ScriptResult::kNone);
  EXPECT_EQ(ReadFile(list), unreadable);

  WriteFile(list, "[]");
  // A second keeper over the same folder, so only the flag differs from the fixture's.
  Loginkeeper stopped(machine::MachineDir(machine.dir), false);
  EXPECT_EQ(stopped.Run(LoginItemRegisterScript("/Apps/QVN.bnd")), ScriptResult::kNone);
  EXPECT_EQ(stopped.Run(LoginItemExistsScript("QVN")), ScriptResult::kNone);
  // This keeper does run; it is the unknown command that makes it fail. The list is compared as
  // exact text, so even a rewrite in another layout would show.
  EXPECT_EQ(keeper.Run("tell application \"Loginkeeper\"\n quit\n end tell"), ScriptResult::kNone);
  EXPECT_EQ(ReadFile(list), "[]");
}

}  // namespace
}  // namespace qvn::sim
