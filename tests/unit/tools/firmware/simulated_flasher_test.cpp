// SPDX-License-Identifier: MIT
#include "tools/firmware/simulated_flasher.h"

#include <gtest/gtest.h>

#include "support/firmware_header.h"
#include "tests/support/signed_payloads.h"
#include "tests/unit/tools/temp_dir.h"
#include "tools/firmware/flasher_record.h"
#include "tools/firmware/payload_header.h"

namespace qvn::tools {
namespace {

// The outer quotation marks belong to the string. A target that names payload1 in place of
// payload0 is refused further down.
const std::string kOptions = "\"-wv -LoadApp efi-vorlix-payload0-data -restart\"";

TEST(PayloadVersionTest, ReadsTheFirstWordOfAWellFormedHeader) {
  // The header needs the capital V and the space after the colon, and its word ends at a space, a
  // line end or a null byte. A control character such as \x7f inside the word gives no version at
  // all, not a shorter one. The null byte case states its length, 17 characters of text plus \0
  // and \n, since a plain literal would stop at the null.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"# Version: 1.23f20\n\x01\x02", "1.23f20"},
      {"# Version: 1.34f8", "1.34f8"},
      {"# Version: 1.23f20\r\nrest", "1.23f20"},
      {"# Version: 1.23f20 beta\n", "1.23f20"},
      {std::string("# Version: 1.34f2\0\n", 19), "1.34f2"},
      {"# version: 1.23f20\n", std::nullopt},
      {"# Version:1.23f20\n", std::nullopt},
      {"# Version: \n", std::nullopt},
      // Whatever header the updater accepted: the first word, when it begins with a digit.
      {"# Version: 1.23f20x\n", "1.23f20x"},
      {"# Version:  1.23f20\n", "1.23f20"},
      {"# Version: beta\n", std::nullopt},
      {"# Version: 1.23f\x7f\n", std::nullopt},
      {"#", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [contents, version] : cases)
    EXPECT_EQ(PayloadVersion(contents), version) << contents;
}

// The version must end within the header's bound, as the updater reads the header; what follows
// the bound is never looked at.
TEST(PayloadVersionTest, AVersionThatRunsPastTheHeaderBoundDamagesTheHeader) {
  const std::string prefix = "# Version: 1.23f20";
  // The prefix is 18 bytes long, so prefix and fill make exactly kHeaderReadLimit bytes. With fill
  // zeros there is no room for a terminator and the version is refused; with fill - 1 the last
  // byte inside the bound can be the newline, or the payload can end one byte early.
  const std::size_t fill = kHeaderReadLimit - prefix.size();
  const std::string endsAtTheBound = prefix + std::string(fill - 1, '0') + "\n";
  const std::pair<std::string, bool> cases[] = {
      {prefix + std::string(fill, '0'), false},
      {prefix + std::string(fill + 100, '0') + "\n", false},
      {endsAtTheBound, true},
      {endsAtTheBound + std::string(1000, 'x'), true},
      {prefix + std::string(fill - 1, '0'), true},  // the payload ends within the bound
      {"# Version: " + std::string(fill + 100, ' ') + "1.23f20\n", false},
  };
  for (const auto& [contents, accepted] : cases)
    EXPECT_EQ(PayloadVersion(contents).has_value(), accepted) << contents.size();
}

TEST(SimulatedFlasherTest, PlanEntriesAreUsedOnePerRunTheLastRepeated) {
  // An entry holds result, error and line, in that order. Runs count from 0, so run 9 is past the
  // two entries and gets the second, whose line is 7; an empty plan stands for success.
  const std::vector<machine::FlasherOutcome> plan{{machine::FlasherResult::kAborted, 0, 0},
                                                  {machine::FlasherResult::kError, 5, 7}};
  EXPECT_EQ(EntryForRun(plan, 0).result, machine::FlasherResult::kAborted);
  EXPECT_EQ(EntryForRun(plan, 1).result, machine::FlasherResult::kError);
  EXPECT_EQ(EntryForRun(plan, 9).line, 7);
  EXPECT_EQ(EntryForRun({}, 3).result, machine::FlasherResult::kSuccess);
}

class SimulatedFlasherRunTest : public ::testing::Test {
 protected:
  // Each payload of a test needs a name of its own.
  BootTarget Staged(const std::string& payload, const std::string& name = "r41.qvn") {
    // The target holds paths, not contents, so a second call with the same name would change the
    // payload under an earlier target. The flasher file is shared, but each call writes the same
    // bytes to it.
    return {"/", dir_.Write("QvnFlasher.efi", "efi"), dir_.Write(name, payload), kOptions, true};
  }
  TempDir dir_;
};

TEST_F(SimulatedFlasherRunTest, DoesWhatThePlanEntrySays) {
  struct Case {
    machine::FlasherOutcome entry;
    std::optional<std::string> version;
    std::uint16_t line;
    std::uint64_t error;
  };
  const Case cases[] = {
      {{machine::FlasherResult::kSuccess, 0x99, 12}, "1.23f20", 0, 0},
      {{machine::FlasherResult::kAborted, 0, 12}, std::nullopt, 12, kFlashAborted},
      {{machine::FlasherResult::kError, 0x800000000000000eull, 300},
       std::nullopt,
       300,
       0x800000000000000eull},
  };
  const BootTarget target = Staged("# Version: 1.23f20\n\x7f\x45");
  for (const Case& c : cases) {
    const FlashReport report = RunFlasher(posix::kAsNamed, target, c.entry);
    EXPECT_EQ(report.flashedVersion, c.version);
    EXPECT_EQ(report.record.line(), c.line);
    EXPECT_EQ(report.record.error(), c.error);
    EXPECT_FALSE(report.description.empty());
  }
}

TEST_F(SimulatedFlasherRunTest, AnUnusableTargetLeavesALoadErrorAtTheResourcesLine) {
  const BootTarget good = Staged("# Version: 1.23f20\n");
  // Each copy of good is spoiled in one field below, so a failure points at that field.
  BootTarget noFlasher = good, noPayload = good, badHeader = Staged("garbage", "bad.qvn"),
             badOptions = good, folderAsPayload = good;
  BootTarget endlessVersion =
      Staged("# Version: 1.23f20" + std::string(1 << 20, 'x'), "endless.qvn");
  noFlasher.firmware += ".gone";
  noPayload.payload += ".gone";
  badOptions.options = "\"-wv -LoadApp efi-vorlix-payload1-data -restart\"";
  folderAsPayload.payload = dir_.path().string();
  for (const BootTarget* target :
       {&noFlasher, &noPayload, &badHeader, &badOptions, &folderAsPayload, &endlessVersion}) {
    // The plan entry asks for success, so the load error can come from the target alone.
    const FlashReport report =
        RunFlasher(posix::kAsNamed, *target, {machine::FlasherResult::kSuccess, 0, 0});
    EXPECT_EQ(report.flashedVersion, std::nullopt) << report.description;
    EXPECT_EQ(report.record.line(), kResourcesLine);
    EXPECT_EQ(report.record.error(), kFlashLoadError);
  }
}

// The flasher checks the signature before it writes a byte: a refused payload is not written and
// leaves the load error at the resources line, its description saying why; a firmware without
// keys flashes every one, as a machine did before its firmware held keys.
TEST_F(SimulatedFlasherRunTest, WritesOnlyAPayloadWhoseSignatureTheMachineTrusts) {
  for (const auto& c : qvn::testing::MakeSignedPayloadCases(dir_.path())) {
    // Staged supplies the flasher and the options here; its empty payload gives way to the case's
    // own file on the next line.
    BootTarget target = Staged("", "unused-" + c.name);
    target.payload = c.payload.string();
    const machine::FlasherOutcome success{machine::FlasherResult::kSuccess, 0, 0};
    const FlashReport checked = RunFlasher(posix::kAsNamed, target, success, c.trusted);
    // Without the trusted keys the same payload flashes in each case, which ties a refusal below
    // to the signature check.
    EXPECT_NE(RunFlasher(posix::kAsNamed, target, success).flashedVersion, std::nullopt) << c.name;
    if (!c.refusal) {
      EXPECT_EQ(checked.flashedVersion, "1.23f20") << c.name << ": " << checked.description;
      continue;
    }
    EXPECT_EQ(checked.flashedVersion, std::nullopt) << c.name;
    EXPECT_EQ(checked.record.line(), kResourcesLine) << c.name;
    EXPECT_EQ(checked.record.error(), kFlashLoadError) << c.name;
    EXPECT_NE(checked.staged.problem.find(*c.refusal), std::string::npos) << c.name;
    EXPECT_NE(checked.description.find(*c.refusal), std::string::npos) << checked.description;
  }
}

}  // namespace
}  // namespace qvn::tools
