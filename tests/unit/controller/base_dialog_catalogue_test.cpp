// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/unit/controller/stub_controller.h"

namespace qvn::testing {
namespace {

// The message of codes that have no text of their own, among them unassigned numbers such as 46
// and -1.
const std::string kGeneric = "An unexpected error occurred. Your firmware can not be updated.";
// Shared by kPartitionScheme and kBootmarkFailed; only the numbers in the informative text tell
// the two apart. It also serves as the lookup key in the translation test.
const std::string kPartition =
    "Your firmware can not be updated because the hard drive partition scheme may not be "
    "supported. You must be booted from a GUID partition or RAID scheme.";

// The numbers are the dialog code and the general error, in that order: "0 : 48" is code 0 with
// fGeneralError 48.
std::string GenericInformative(const std::string& numbers) {
  return std::string("See ") + kSupportSiteAddress + " for more information (internal error " +
         numbers + ").";
}
// Takes the numbers as text so that it can build two things: the finished wording, as with "28 :
// 2", and the unfilled catalogue key, with "%d : %d".
std::string PartitionInformative(const std::string& numbers) {
  return std::string("See '") + kPartitionSchemeArticleURL +
         "' for more information (internal error " + numbers + ").";
}
// The code is logged as a decimal number, so a negative code keeps its sign.
std::string Log(DialogCode code) {
  return "log: CommonUpdaterController::showDialog:" + std::to_string(code);
}

// One call of showDialog: the first four fields set up the controller and the alert's answer, the
// rest are what must follow. The defaults describe the commonest case, so a row names only what
// differs.
struct Row {
  DialogCode code{};
  std::int32_t generalError = 0;
  std::int32_t answer = kAlertDefault;
  // Chooses between the restart and the shut-down wording of kRestartFailed.
  bool shutDownNeeded = false;
  // Expected; an absent message means no alert.
  std::optional<std::string> message{};
  std::string informative{};
  std::optional<std::string> alternate{};
  // Also expected of kNoAlert, which shows nothing and still returns the default answer.
  std::int32_t result = kAlertDefault;
  // Filled only where the alternate button "Open URL" is pressed; with the default answer the same
  // dialog must open nothing.
  std::vector<std::string> opened{};
  std::vector<std::string> logs{};  // in order; the alert between the first and the rest
};

// Runs every row on a controller of its own and checks the returned button, the alert's texts and
// titles, and the order of log lines, alert and opened address in the journal.
TEST(BaseDialogCatalogue, EachCodeShowsItsTextsButtonsAndActs) {
  const std::string quit = "Are you sure you want to quit?";
  const std::string notUpdated = "Your firmware will not be updated.";
  // A generic error logs two codes: its own before the alert and kNoAlert after it. Codes with
  // their own texts log once. kBootmarkFailed appears with both answers, to show that the address
  // is opened on the alternate button alone.
  const std::vector<Row> rows{
      {.code = dialog::kQuitConfirmation,
       .message = quit,
       .informative = notUpdated,
       .alternate = "Cancel",
       .logs = {Log(dialog::kQuitConfirmation)}},
      {.code = dialog::kQuitConfirmation,
       .answer = kAlertAlternate,
       .message = quit,
       .informative = notUpdated,
       .alternate = "Cancel",
       .result = kAlertAlternate,
       .logs = {Log(dialog::kQuitConfirmation)}},
      {.code = dialog::kNoACPower,
       .message = "Ensure that your computer is plugged into an AC power source before you start "
                  "the update process.",
       .logs = {Log(dialog::kNoACPower)}},
      {.code = dialog::kOSTooOld,
       .message = "You must first install Halcyra with a minimum of Halcyra 10.5.7 before the "
                  "updater can be run.",
       .informative = notUpdated,
       .logs = {Log(dialog::kOSTooOld)}},
      {.code = dialog::kRestartFailed,
       .message = "An error occurred preventing your computer from restarting automatically.",
       .informative = "Please restart your computer manually.",
       .logs = {Log(dialog::kRestartFailed)}},
      {.code = dialog::kRestartFailed,
       .shutDownNeeded = true,
       .message = "An error occurred preventing your computer from shutting down automatically.",
       .informative = "Please shut down your computer manually.",
       .logs = {Log(dialog::kRestartFailed)}},
      {.code = dialog::kNoUpdate,
       .message = "Your firmware doesn't require this update.",
       .logs = {Log(dialog::kNoUpdate)}},
      {.code = dialog::kWrongModel,
       .message = "This version of the updater is for use with specific computer models only and "
                  "will not run on this computer.",
       .informative = "Run Patchwell to check for any firmware updates for this computer.",
       .logs = {Log(dialog::kWrongModel)}},
      {.code = dialog::kNoAlert, .logs = {Log(dialog::kNoAlert)}},
      {.code = dialog::kPartitionScheme,
       .answer = kAlertAlternate,
       .message = kPartition,
       .informative = PartitionInformative("26 : 0"),
       .alternate = "Open URL",
       .result = kAlertAlternate,
       .opened = {kPartitionSchemeArticleURL},
       .logs = {Log(dialog::kPartitionScheme)}},
      {.code = dialog::kBootmarkFailed,
       .generalError = 2,
       .message = kPartition,
       .informative = PartitionInformative("28 : 2"),
       .alternate = "Open URL",
       .logs = {Log(dialog::kBootmarkFailed)}},
      {.code = dialog::kBootmarkFailed,
       .generalError = 2,
       .answer = kAlertAlternate,
       .message = kPartition,
       .informative = PartitionInformative("28 : 2"),
       .alternate = "Open URL",
       .result = kAlertAlternate,
       .opened = {kPartitionSchemeArticleURL},
       .logs = {Log(dialog::kBootmarkFailed)}},
      {.code = dialog::kMissingResources,
       .generalError = 411,
       .message = "The update can not continue because necessary resources are missing, corrupt, "
                  "or do not have the correct permissions.  Delete the updater application, "
                  "re-install it and run it again.",
       .informative =
           "The updater is located in the Applications/Utilities folder (internal error:411).",
       .logs = {Log(dialog::kMissingResources)}},
      {.code = dialog::kUpdateInterrupted,
       .message = "Your firmware update was interrupted and needs to be tried again.",
       .logs = {Log(dialog::kUpdateInterrupted)}},
      {.code = dialog::kNoBootmarkArguments,
       .message = kGeneric,
       .informative = GenericInformative("3 : 0"),
       .logs = {Log(dialog::kNoBootmarkArguments), Log(dialog::kNoAlert)}},
      {.code = dialog::kRegistryLookupFailed,
       .generalError = 48,
       .message = kGeneric,
       .informative = GenericInformative("0 : 48"),
       .logs = {Log(dialog::kRegistryLookupFailed), Log(dialog::kNoAlert)}},
      {.code = dialog::kLastFlashError,
       .message = kGeneric,
       .informative = GenericInformative("10 : 0"),
       .logs = {Log(dialog::kLastFlashError), Log(dialog::kNoAlert)}},
      {.code = dialog::kResetNeeded,
       .message = kGeneric,
       .informative = GenericInformative("31 : 0"),
       .logs = {Log(dialog::kResetNeeded), Log(dialog::kNoAlert)}},
      {.code = 46,
       .message = kGeneric,
       .informative = GenericInformative("46 : 0"),
       .logs = {Log(46), Log(dialog::kNoAlert)}},
      {.code = -1,
       .message = kGeneric,
       .informative = GenericInformative("-1 : 0"),
       .logs = {Log(-1), Log(dialog::kNoAlert)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    StubRig rig;
    rig.toolkit.AnswerAlerts({row.answer});
    StubController& c = rig.Make();
    // Fills the places for the application's name, as in "before the updater can be run".
    c.fAppNameString = "updater";
    // The three parts are joined with dots in the kOSTooOld text, here as 10.5.7.
    c.fMinOSMaj = 10;
    c.fMinOSMin = 5;
    c.fMinOSRelease = 7;
    // Shown as the second number of the internal error: 2 with kBootmarkFailed gives "28 : 2".
    // kMissingResources shows it alone, as in 411.
    c.fGeneralError = row.generalError;
    c.shutDownNeeded = row.shutDownNeeded;

    EXPECT_EQ(c.showDialog(row.code), row.result);
    // Must stop the test on a mismatch, because the first alert is read below.
    ASSERT_EQ(rig.toolkit.alerts.size(), row.message ? 1u : 0u);
    // Each row needs at least one log line: front() here and begin() + 1 below rely on it.
    std::vector<std::string> expectedJournal{row.logs.front()};
    if (row.message) {
      const FakeAlert& alert = rig.toolkit.alerts[0];
      EXPECT_EQ(alert.message, *row.message);
      EXPECT_EQ(alert.informative, row.informative);
      // No title is passed for the default button, and no dialog in the table has a third one.
      EXPECT_EQ(alert.defaultButton, std::nullopt);
      EXPECT_EQ(alert.alternateButton, row.alternate);
      EXPECT_EQ(alert.otherButton, std::nullopt);
      expectedJournal.push_back("alert: " + *row.message + " | " + row.informative);
    }
    // The address is opened after the alert is answered and before any further log line.
    for (const std::string& opened : row.opened) expectedJournal.push_back("open-url: " + opened);
    expectedJournal.insert(expectedJournal.end(), row.logs.begin() + 1, row.logs.end());
    // Compares the three kinds of line as one sequence, so an effect at the wrong moment fails
    // even when its text is right.
    EXPECT_EQ(Lines(rig.journal, {"log: ", "alert: ", "open-url: "}), expectedJournal);
    // Showing a dialog reads the general error but must leave it as it was.
    EXPECT_EQ(c.fGeneralError, row.generalError);
  }
}

// Translations are found by the text with its placeholders still in it, and only the translated
// text is filled. Filling first would make a key such as "28 : 5", which no catalogue entry
// matches.
TEST(BaseDialogCatalogue, LooksTextsUpBeforeFillingAndOpensTheSettingNotTheTranslation) {
  StubRig rig;
  // The keys hold %d and %@ exactly as the controller must ask for them. The translated partition
  // text names a different address from the one in the settings, so that the test can tell which
  // of them is opened.
  rig.host.translations = {
      {kPartition, "Partitionsschema nicht unterstützt."},
      {PartitionInformative("%d : %d"), "Siehe 'https://example.invalid/de' (Fehler %d : %d)."},
      {"Open URL", "URL öffnen"},
      {"This version of the %@ is for use with specific computer models only and will not run on "
       "this computer.",
       "Diese Version von %@ passt nicht."},
      {"", "must not be looked up"},
  };
  // One answer for each of the three dialogs below, in order; the first presses the button that
  // opens the address.
  rig.toolkit.AnswerAlerts({kAlertAlternate, kAlertDefault, kAlertDefault});
  StubController& c = rig.Make();
  c.fAppNameString = "Aktualisierer";
  c.fGeneralError = 5;

  EXPECT_EQ(c.showDialog(dialog::kBootmarkFailed), kAlertAlternate);
  c.showDialog(dialog::kWrongModel);
  c.showDialog(dialog::kNoUpdate);
  ASSERT_EQ(rig.toolkit.alerts.size(), 3u);
  EXPECT_EQ(rig.toolkit.alerts[0].message, "Partitionsschema nicht unterstützt.");
  // The numbers went into the translated text: 28 is the code of kBootmarkFailed and 5 the general
  // error set above.
  EXPECT_EQ(rig.toolkit.alerts[0].informative,
            "Siehe 'https://example.invalid/de' (Fehler 28 : 5).");
  EXPECT_EQ(rig.toolkit.alerts[0].alternateButton, "URL öffnen");
  // The address comes from the constant, not from the translated sentence, so a translation can't
  // change where the button leads.
  EXPECT_EQ(rig.toolkit.openedURLs, std::vector<std::string>{kPartitionSchemeArticleURL});
  // The application's name is put in place of %@ after the lookup.
  EXPECT_EQ(rig.toolkit.alerts[1].message, "Diese Version von Aktualisierer passt nicht.");
  // kNoUpdate has no informative text, and the catalogue's entry for the empty key must not turn
  // up in its place.
  EXPECT_EQ(rig.toolkit.alerts[2].informative, "");
}

}  // namespace
}  // namespace qvn::testing
