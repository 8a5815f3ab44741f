// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/unit/qvn/qvn_machine.h"

namespace qvn::testing {
namespace {

// Checks the wording, buttons, return values and log lines of single dialogs. A code goes to the
// QVN controller's showDialog, which logs it and either shows its own alert or hands it on to the
// shared catalogue, which logs it again. The up-to-date alert has its own method and logs nothing.
// Texts are looked up in the translations before values are put in, so several tests install
// translations or clear a version first.
struct FlashErrorCase {
  std::vector<std::uint8_t> record;
  std::string informative;
  std::string logLine;
};

TEST(QvnDialogs, LastFlashErrorPrintsTheRecord) {
  // The error is printed as 16 hex digits and the line as an unsigned decimal. In the first row
  // bytes 8 and 9 are 02 01, giving 0x0102. The third row fills bytes 2 to 7 with 0xff, and the
  // line must still be 300. In the last row 0xffff has to print as 65535 and not as a negative
  // number.
  const FlashErrorCase cases[] = {
      {{7, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x01, 0, 0, 0, 0, 0, 0},
       "Internal Error Info:0x0000000000000102:7",
       "line 7 0x7"},
      {std::vector<std::uint8_t>(16, 0), "Internal Error Info:0x0000000000000000:0", "line 0 0x0"},
      {{0x2c, 0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x07, 0, 0, 0, 0, 0, 0, 0x80},
       "Internal Error Info:0x8000000000000007:300",
       "line 300 0x12c"},
      {{0xff, 0xff, 0, 0, 0, 0, 0, 0, 0xef, 0xcd, 0xab, 0x89, 0x67, 0x45, 0x23, 0x01},
       "Internal Error Info:0x0123456789abcdef:65535",
       "line 65535 0xffff"},
  };
  for (const FlashErrorCase& row : cases) {
    SCOPED_TRACE(row.informative);
    QvnRig rig;
    QVNUpdaterController& c = rig.MakeLaunched();
    // The dialog takes its numbers from this field, so the record has to be in place before
    // showDialog is called.
    std::copy(row.record.begin(), row.record.end(), c.fUpdaterResult.bytes.begin());
    EXPECT_EQ(c.showDialog(dialog::kLastFlashError), kAlertDefault);
    ASSERT_EQ(rig.toolkit.alerts.size(), 1u);
    const FakeAlert& alert = rig.toolkit.alerts[0];
    EXPECT_EQ(alert.message,
              "The last attempt to flash the QVN resulted in an unexpected error. Please try the "
              "update again now.");
    EXPECT_EQ(alert.informative, row.informative);
    // With no titles given, the alert keeps the toolkit's standard button.
    EXPECT_FALSE(alert.defaultButton || alert.alternateButton || alert.otherButton);
    // The shared catalogue's own dispatch line is missing, so this code is handled without it.
    EXPECT_EQ(rig.host.consoleLog,
              (std::vector<std::string>{"QVNUpdaterController::showDialog:10", row.logLine}));
    // The line follows the alert.
    EXPECT_EQ(rig.journal.lines.back(), "log: " + row.logLine);
  }
}

TEST(QvnDialogs, ResetAdviceOpensTheArticleOnlyOnOpenURL) {
  for (const std::int32_t answer : {kAlertAlternate, kAlertDefault}) {
    QvnRig rig;
    rig.toolkit.AnswerAlerts({answer});
    QVNUpdaterController& c = rig.MakeLaunched();
    // The answer is passed back to the caller, whether or not the article was opened.
    EXPECT_EQ(c.showDialog(dialog::kResetNeeded), answer);
    ASSERT_EQ(rig.toolkit.alerts.size(), 1u);
    const FakeAlert& alert = rig.toolkit.alerts[0];
    EXPECT_EQ(alert.message, "Your QVN may need to be reset before it can be updated.");
    EXPECT_EQ(alert.informative,
              std::string("For more information see ") + kControllerResetArticleURL);
    EXPECT_FALSE(alert.defaultButton);
    EXPECT_EQ(alert.alternateButton, "Open URL");
    EXPECT_FALSE(alert.otherButton);
    // Only the alternate button, titled "Open URL", opens the article; the default button opens
    // nothing.
    const std::vector<std::string> opened =
        answer == kAlertAlternate ? std::vector<std::string>{kControllerResetArticleURL}
                                  : std::vector<std::string>{};
    EXPECT_EQ(rig.toolkit.openedURLs, opened);
  }
}

// The address is put into the translated sentence for display, but the one opened comes straight
// from kControllerResetArticleURL. Words that a translation adds around it, here "(übersetzt)",
// must not end up in the opened address.
TEST(QvnDialogs, ResetAdviceOpensTheSettingNotTheTranslation) {
  QvnRig rig;
  rig.host.translations["For more information see %@"] = "Siehe %@ (übersetzt)";
  rig.host.translations["Open URL"] = "URL öffnen";
  rig.toolkit.AnswerAlerts({kAlertAlternate});
  QVNUpdaterController& c = rig.MakeLaunched();
  c.showDialog(dialog::kResetNeeded);
  EXPECT_EQ(rig.toolkit.alerts[0].informative,
            std::string("Siehe ") + kControllerResetArticleURL + " (übersetzt)");
  EXPECT_EQ(rig.toolkit.alerts[0].alternateButton, "URL öffnen");
  EXPECT_EQ(rig.toolkit.openedURLs, std::vector<std::string>{kControllerResetArticleURL});
}

TEST(QvnDialogs, WillNotUpdateNamesTheCurrentVersion) {
  // An unread version is shown as the word "unknown" and not as a gap in the sentence.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {"1.23f15", "The updater will not update over your current QVN version of 1.23f15."},
      {std::nullopt, "The updater will not update over your current QVN version of unknown."},
  };
  for (const auto& [version, message] : cases) {
    QvnRig rig;
    QVNUpdaterController& c = rig.MakeLaunched();
    c.fCurrentVersionString = version;
    EXPECT_EQ(c.showDialog(dialog::kNoUpdate), kAlertDefault);
    ASSERT_EQ(rig.toolkit.alerts.size(), 1u);
    EXPECT_EQ(rig.toolkit.alerts[0].message, message);
    EXPECT_EQ(rig.toolkit.alerts[0].informative,
              "Your computer does not meet the installation requirements for this update.");
    EXPECT_EQ(rig.host.consoleLog, std::vector<std::string>{"QVNUpdaterController::showDialog:8"});
  }
}

// The version of the updater itself, whether German texts are installed, and the resulting
// sentence.
struct UpToDateCase {
  std::optional<std::string> bundleVersion;
  bool translated;
  std::string message;
};

TEST(QvnDialogs, UpToDateNamesTheUpdatersOwnVersion) {
  // The last row needs two lookups, one for the sentence and one for the word "unknown". The name
  // "updater" comes from fAppNameString and has no translation here, so it stays as it is.
  const UpToDateCase cases[] = {
      {"1.0", false, "Your computer's QVN firmware is up-to-date with version 1.0 of the updater."},
      {std::nullopt, false,
       "Your computer's QVN firmware is up-to-date with version unknown of the updater."},
      {"1.0", true, "Version 1.0 des updater ist aktuell."},
      {std::nullopt, true, "Version unbekannt des updater ist aktuell."},
  };
  for (const UpToDateCase& row : cases) {
    SCOPED_TRACE(row.message);
    QvnRig rig;
    if (row.translated) {
      rig.host.translations["unknown"] = "unbekannt";
      rig.host
          .translations["Your computer's QVN firmware is up-to-date with version %@ of the %@."] =
          "Version %@ des %@ ist aktuell.";
    }
    QVNUpdaterController& c = rig.MakeLaunched();
    c.fAppVersString = row.bundleVersion;
    // Differs from the updater's 1.0, so a message that used the firmware's version by mistake
    // would fail.
    c.fCurrentVersionString = "1.23f20";
    EXPECT_EQ(c.showUpToDate(), kAlertDefault);
    ASSERT_EQ(rig.toolkit.alerts.size(), 1u);
    EXPECT_EQ(rig.toolkit.alerts[0].message, row.message);
    EXPECT_EQ(rig.toolkit.alerts[0].informative, "");
    EXPECT_FALSE(rig.toolkit.alerts[0].defaultButton || rig.toolkit.alerts[0].alternateButton);
    // Unlike the other dialogs, this one does not pass through showDialog, so there is no dispatch
    // line.
    EXPECT_TRUE(rig.host.consoleLog.empty());
  }
}

// A code the QVN controller has no text for is logged under its class name first and then under
// the shared class's name, and still produces just one alert.
TEST(QvnDialogs, OtherCodesGoToTheSharedCatalogue) {
  QvnRig rig;
  QVNUpdaterController& c = rig.MakeLaunched();
  c.showDialog(dialog::kWrongModel);
  // Stops the test before entries 0 and 1 are read from a shorter log.
  ASSERT_GE(rig.host.consoleLog.size(), 2u);
  EXPECT_EQ(rig.host.consoleLog[0], "QVNUpdaterController::showDialog:9");
  EXPECT_EQ(rig.host.consoleLog[1], "CommonUpdaterController::showDialog:9");
  ASSERT_EQ(rig.toolkit.alerts.size(), 1u);
  EXPECT_EQ(rig.toolkit.alerts[0].message,
            "This version of the updater is for use with specific computer models only and will "
            "not run on this computer.");
}

}  // namespace
}  // namespace qvn::testing
