// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "tests/unit/qvn/qvn_machine.h"

namespace qvn::testing {
namespace {

// The sequence's console lines, without the dialog lines and the shared chain's OS version line.
std::vector<std::string> SequenceLog(const QvnRig& rig) {
  // Starts from OwnLog, which has already dropped the dialog lines of both controller classes.
  std::vector<std::string> lines;
  for (const auto& line : rig.OwnLog())
    if (!line.starts_with("OS version is ")) lines.push_back(line);
  return lines;
}

// A row has either a dialog or a version: a failing row ends the launch, so its version is not
// compared.
struct HeaderCase {
  std::string name;
  std::string contents;                // the payload file
  std::vector<std::string> log;        // besides the dialog lines
  std::optional<DialogCode> dialog;    // the failing step's dialog; the launch then ends
  std::optional<std::string> version;  // fFileVersionString and the new-version label
};

TEST(RequirementSequence, ChecksTheFirmwareFileHeader) {
  using namespace std::string_literals;
  // The version is everything after "# Version: " up to a line feed, a zero byte or the end of the
  // file. A second blank, a carriage return and bytes that are not UTF-8 are therefore kept. The
  // error message quotes more: it runs past the line feed and stops only at the zero byte, so
  // "rest" appears and "more" does not. Release 2710 is read as hex digits, and 0x2710 is 10000,
  // just above 9999. Rows with a zero byte need the s suffix, or the string would end there.
  const HeaderCase cases[] = {
      {"plain header", "# Version: 1.23f20\n\x01\x02", {}, {}, "1.23f20"},
      {"words after the version", "# Version: 1.23f20 beta\nxx", {}, {}, "1.23f20 beta"},
      {"two blanks", "# Version:  1.23f20\n", {}, {}, " 1.23f20"},
      {"CR LF", "# Version: 1.23f20\r\nxx", {}, {}, "1.23f20\r"},
      {"no line feed", "# Version: 1.23f20 and more", {}, {}, "1.23f20 and more"},
      {"zero byte ends the text", "# Version: 1.23f20\0\nxx"s, {}, {}, "1.23f20"},
      {"bytes that are not UTF-8", "# Version: 1.23f20\xff\xfe\nxx", {}, {}, "1.23f20\xff\xfe"},
      {"lower-case v", "# version: 1.23f20\n", {"No version prefix"}, dialog::kNoVersionPrefix, {}},
      {"five bytes", "# Ver", {"No version prefix"}, dialog::kNoVersionPrefix, {}},
      {"prefix only",
       "# Version: ",
       {"Error parsing file version ''.\n", "invalid version"},
       dialog::kInvalidFileVersion,
       {}},
      {"release above 9999",
       "# Version: 1.23f2710\nrest\0more"s,
       {"Error parsing file version '1.23f2710\nrest'.\n", "invalid version"},
       dialog::kInvalidFileVersion,
       {}},
  };
  for (const HeaderCase& row : cases) {
    SCOPED_TRACE(row.name);
    QvnRig rig;
    rig.host.files[kPayload41].contents = Bytes(row.contents);
    QVNUpdaterController& c = rig.MakeLaunched();
    c.fFirmwareFileName = kPayload41;
    // Stays false if the call is cut short by the launch ending, and is checked only for rows that
    // go on.
    bool answer = false;
    const bool ended = rig.Ends([&] { answer = c.InitialRequirementsAreMet(); });
    EXPECT_EQ(ended, row.dialog.has_value());
    EXPECT_EQ(SequenceLog(rig), row.log);
    std::vector<DialogCode> expectedDialogs;
    if (row.dialog) expectedDialogs = {*row.dialog, dialog::kNoAlert};
    EXPECT_EQ(rig.DialogCodes(), expectedDialogs);
    // Rows that get past this line must hold a version, because it is dereferenced below.
    if (row.dialog) continue;
    EXPECT_TRUE(answer);
    EXPECT_EQ(c.fFileVersionString, row.version);
    EXPECT_EQ(rig.toolkit.newVersion.text, *row.version);
    // The product name is the payload's file name without its directory and extension.
    EXPECT_EQ(c.fProductName, "r41");
  }
}

TEST(RequirementSequence, KeepsTheFileNumbersAndTheCurrentVersion) {
  QvnRig rig;
  QVNUpdaterController& c = rig.MakeLaunched();
  c.fFirmwareFileName = kPayload41;
  EXPECT_TRUE(c.InitialRequirementsAreMet());
  // The digits of "1.23f20" are kept as hex digits: 23 becomes 0x23 and not 23, the letter f
  // becomes 0x0F, and 20 becomes 0x0020.
  EXPECT_EQ(c.gFileMajVersion, 0x01);
  EXPECT_EQ(c.gFileMinVersion, 0x23);
  EXPECT_EQ(c.gFileBuildVersion, 0x0F);
  EXPECT_EQ(c.gFileReleaseVersion, 0x0020);
  EXPECT_EQ(c.fCurrentVersionString, "1.23f17");
  EXPECT_TRUE(rig.toolkit.alerts.empty());
}

// The dialog field does two jobs in FailingStepsEndTheLaunch: it is the expected code, and it
// selects which part of the machine is broken.
struct FailureCase {
  std::string name;
  std::vector<std::string> log;
  DialogCode dialog;
};

// Only the file's first 64 KiB are read: a longer text is checked as if the file ended there.
TEST(RequirementSequence, ReadsNoMoreOfTheFileThanTheHeaderCheckNeeds) {
  // The x makes the version unreadable, so the error message quotes the text and shows how much of
  // the file was read.
  const std::string contents = "# Version: 1.23fx" + std::string(100000, 'y');
  QvnRig rig;
  rig.host.files[kPayload41].contents = Bytes(contents);
  QVNUpdaterController& c = rig.MakeLaunched();
  c.fFirmwareFileName = kPayload41;
  EXPECT_TRUE(rig.Ends([&] { c.InitialRequirementsAreMet(); }));
  // The prefix takes 11 characters, so 65536 - 11 = 65525 characters of the 100017 in the file are
  // quoted.
  const std::string quoted = contents.substr(11, 64 * 1024 - 11);
  EXPECT_EQ(SequenceLog(rig),
            (std::vector<std::string>{"Error parsing file version '" + quoted + "'.\n",
                                      "invalid version"}));
}

// Each step after the shared chain that fails shows its dialog and ends the launch.
TEST(RequirementSequence, FailingStepsEndTheLaunch) {
  // In the order of the steps. A missing file name is the one failure here that logs nothing of
  // its own.
  const FailureCase cases[] = {
      {"no current version", {"No entry"}, dialog::kVersionsUnreadable},
      {"no firmware file name", {}, dialog::kNoFirmwareFile},
      {"unreadable firmware file",
       {"Your firmware file could not be read"},
       dialog::kFirmwareUnreadable},
      {"not a firmware file name", {"doesn't seem to be an QVN file"}, dialog::kNotQvnFile},
  };
  for (const FailureCase& row : cases) {
    SCOPED_TRACE(row.name);
    QvnRig rig;
    if (row.dialog == dialog::kVersionsUnreadable) rig.host.services.erase("VorlixQVN");
    if (row.dialog == dialog::kFirmwareUnreadable) rig.host.files[kPayload41].readable = false;
    // The copy has the same valid header, so only the .bin name can be the reason for the refusal.
    if (row.dialog == dialog::kNotQvnFile)
      rig.host.files["/Bundle/Resources/r41.bin"] = rig.host.files[kPayload41];
    QVNUpdaterController& c = rig.MakeLaunched();
    // For kNoFirmwareFile the name is left unset; the other rows need one to get as far as their
    // own step.
    if (row.dialog != dialog::kNoFirmwareFile)
      c.fFirmwareFileName =
          row.dialog == dialog::kNotQvnFile ? "/Bundle/Resources/r41.bin" : kPayload41;
    EXPECT_TRUE(rig.Ends([&] { c.InitialRequirementsAreMet(); }));
    EXPECT_EQ(SequenceLog(rig), row.log);
    EXPECT_EQ(rig.DialogCodes(), (std::vector<DialogCode>{row.dialog, dialog::kNoAlert}));
    // Two codes but one alert, since kNoAlert shows nothing.
    EXPECT_EQ(rig.toolkit.alerts.size(), 1u);
  }
}

TEST(RequirementSequence, ReportsTheLastFlashBeforeTheSharedChain) {
  QvnRig rig;
  // This system version makes the shared chain stop with kOSTooOld.
  rig.host.versionRecord = std::map<std::string, std::string>{{"ProductVersion", "10.5.6"},
                                                              {"ProductBuildVersion", "9L1"}};
  std::vector<std::uint8_t> aborted(16, 0);
  aborted[8] = 0x15;
  aborted[15] = 0x80;
  rig.host.services["VorlixEFINVRAM"] = Dictionary({{"QvnFlasherResult", Data(aborted)}});
  QVNUpdaterController& c = rig.MakeLaunched();
  c.fFirmwareFileName = kPayload41;
  // Called without Ends, because a failure in the shared chain comes back as false and does not
  // end the launch.
  EXPECT_FALSE(c.InitialRequirementsAreMet());
  // The interrupted update is reported first and does not stop the sequence, so the system version
  // is still checked.
  EXPECT_EQ(rig.DialogCodes(),
            (std::vector<DialogCode>{dialog::kUpdateInterrupted, dialog::kOSTooOld}));
  // The current version is never read, and the empty file version below shows that the header
  // isn't reached either.
  EXPECT_TRUE(rig.journal.With("RegistryCopyProperty: qvn-version").empty());
  EXPECT_FALSE(c.fFileVersionString);
}

}  // namespace
}  // namespace qvn::testing
