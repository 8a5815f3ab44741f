// SPDX-License-Identifier: MIT
#include "tools/firmware/machine_boot.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "machine/machine_setup.h"
#include "machine/power_request.h"
#include "support/exit_status.h"
#include "tests/unit/tools/temp_dir.h"
#include "tools/firmware/boot_journal.h"
#include "tools/firmware/boot_target.h"
#include "tools/firmware/flash_history.h"
#include "tools/firmware/flasher_boots.h"
#include "tools/firmware/flasher_record.h"
#include "tools/firmware/machine_tools.h"

namespace qvn::tools {
namespace {

const std::string kOptions = "\"-wv -LoadApp efi-vorlix-payload0-data -restart\"";

// A new machine with QVN 1.23f17, and a flasher and payload beside it, as the updater stages them.
class MachineBootTest : public ::testing::Test {
 protected:
  // The order counts: the tools folder has to be filled before InitMachine is given it, and the
  // machine has to exist before anything is staged. The payload's first line carries the version a
  // successful flash stores, 1.23f20.
  void SetUp() override {
    for (const char* tool : {"bootmark", "shutdown"})
      files_.Write(std::string("tools/") + tool, "");
    const auto made = machine::InitMachine(machine_.dir(), {}, files_.path() / "tools");
    ASSERT_TRUE(made) << made.error().message;
    flasher_ = files_.Write("QvnFlasher.efi", "efi");
    payload_ = files_.Write("r41.qvn", "# Version: 1.23f20\n\x01\x02");
    // RunBootmark and RunShutdown are given no machine, so the environment names it for them. It
    // holds for the whole process, which is why TearDown takes it away again.
    setenv("QVN_MACHINE", machine_.dir().c_str(), 1);
  }
  void TearDown() override { unsetenv("QVN_MACHINE"); }

  // Does what the updater does before a restart: bootmark leaves the boot target and shutdown the
  // power request. It uses the current flasher_ and payload_, so a test can change them first.
  void Stage() {
    ASSERT_EQ(RunBootmark({"-mount", "/", "-firmware", flasher_, "-payload", payload_, "-options",
                           kOptions, "--verbose"})
                  .value(),
              kExitOk);
    ASSERT_EQ(RunShutdown({"-r", "now"}).value(), kExitOk);
  }
  // A failed boot fails the test and gives an empty text, so the callers can compare the result
  // without unwrapping it.
  std::string Boot() {
    const auto booted = BootMachine(machine_);
    EXPECT_TRUE(booted) << booted.error().message;
    return booted ? *booted : "";
  }
  // Reads the machine from disk on every call, so the checks see what was stored and not a copy
  // from before the boot.
  machine::LoadedMachine Loaded() { return machine::LoadMachine(machine_).value(); }
  Result<std::optional<std::string>> FinishInterrupted() {
    auto loaded = Loaded();
    return FinishInterruptedBoot(machine_, loaded);
  }
  // Replaces only the "flasher" key in the document just loaded, so the rest of machine.json stays
  // as InitMachine made it.
  void SetFlasherPlan(const nlohmann::ordered_json& plan) {
    auto document = Loaded().document;
    document["flasher"] = plan;
    ASSERT_TRUE(machine::WriteStateJson(machine_.held(), machine_.machineJson(), document));
  }
  // The QVN version and the flash record as the strict loader reads the machine now.
  std::pair<std::string, std::string> QvnState() {
    // The reference keeps the whole loaded machine alive because it is reached by plain member
    // access. With a function call in between, the machine would be gone after this line.
    const auto& services = Loaded().config.registry.services;
    const RegistryValue* record = services.at("VorlixEFINVRAM").Find("QvnFlasherResult");
    return {services.at("VorlixQVN").Find("qvn-version")->text,
            record ? BytesToHex(record->data.data(), record->data.size()) : "none"};
  }

  // machine_ is built from dir_, so dir_ must be declared first. The machine is the folder
  // "machine" inside it, which is how tests write its files through dir_.
  TempDir dir_, files_;
  machine::MachineDir machine_{dir_.path() / "machine"};
  std::string flasher_, payload_;
};

TEST_F(MachineBootTest, ASuccessfulFlashWritesTheVersionAndAZeroRecordAndClearsTheStagedBoot) {
  Stage();
  // Staging alone must not bring the new version into machine.json; only the boot does.
  EXPECT_EQ(Loaded().document.dump().find("1.23f20"), std::string::npos);
  EXPECT_EQ(Boot(), "the flasher wrote QVN firmware 1.23f20");
  EXPECT_EQ(QvnState(), std::make_pair(std::string("1.23f20"), std::string(32, '0')));
  EXPECT_FALSE(std::filesystem::exists(machine_.bootTarget()));
  EXPECT_FALSE(std::filesystem::exists(machine_.power()));
  EXPECT_EQ(ReadFlasherBoots(machine_).value(), 1u);
}

TEST_F(MachineBootTest, APlanOfSeveralEntriesMovesOnOnlyOnBootsWithATargetStaged) {
  SetFlasherPlan({{{"result", "aborted"}},
                  {{"result", "error"}, {"error", "0x800000000000000E"}, {"line", 300}},
                  {{"result", "success"}}});
  const std::string aborted =
      "0000000000000000"
      "1500000000000080";
  Stage();
  Boot();
  EXPECT_EQ(QvnState(), std::make_pair(std::string("1.23f17"), aborted));
  // A boot with nothing staged runs no flasher and keeps the record.
  EXPECT_EQ(Boot(), "nothing staged, the flasher did not run");
  EXPECT_EQ(QvnState().second, aborted);
  // The empty boot did not use up a plan entry: this flash gets the second one, the error, and not
  // the success after it.
  Stage();
  Boot();
  EXPECT_EQ(QvnState(), std::make_pair(std::string("1.23f17"), std::string("2c01000000000000"
                                                                           "0e00000000000080")));
  // The third flash takes the plan's last entry, and the fourth, past its end, succeeds as well.
  // Four flashes are counted, without the empty boot.
  Stage();
  Boot();
  Stage();
  Boot();
  EXPECT_EQ(QvnState(), std::make_pair(std::string("1.23f20"), std::string(32, '0')));
  EXPECT_EQ(ReadFlasherBoots(machine_).value(), 4u);
}

TEST_F(MachineBootTest, AStagedTargetTheFlasherCannotUseRecordsLine411AndFlashesNothing) {
  Stage();
  std::filesystem::remove(payload_);
  EXPECT_NE(Boot().find("could not start"), std::string::npos);
  EXPECT_EQ(QvnState(), std::make_pair(std::string("1.23f17"), std::string("9b01000000000000"
                                                                           "0100000000000080")));
  // A boot-target file that is not a boot target at all ends the same way.
  dir_.Write("machine/boot-target.json", "{\"mount\": 1}");
  Boot();
  EXPECT_EQ(QvnState().second,
            "9b01000000000000"
            "0100000000000080");
  // A target that cannot be read is cleared too, so it does not fail every later boot again.
  EXPECT_FALSE(std::filesystem::exists(machine_.bootTarget()));
}

TEST_F(MachineBootTest, EveryBootThatRunsTheFlasherAppendsOneHistoryEntry) {
  SetFlasherPlan({{{"result", "aborted"}},
                  {{"result", "error"}, {"error", "0x800000000000000E"}, {"line", 300}},
                  {{"result", "success"}}});
  // Each round stages once and boots twice, so the three rounds give three entries, and the flash
  // without a payload gives the fourth.
  for (int flash = 0; flash < 3; ++flash) {
    Stage();
    Boot();
    Boot();  // nothing staged: no entry
  }
  Stage();
  std::filesystem::remove(payload_);
  Boot();
  const FlashHistory history = ReadFlashHistory(machine_);
  ASSERT_EQ(history.entries.size(), 4u);
  EXPECT_TRUE(history.damaged.empty());
  const std::vector<FlashOutcome> outcomes{FlashOutcome::kAborted, FlashOutcome::kError,
                                           FlashOutcome::kWritten, FlashOutcome::kCouldNotStart};
  // A failed flash leaves the version alone, so the third still starts from 1.23f17; only its
  // success makes the fourth start from 1.23f20.
  const std::vector<std::string> from{"1.23f17", "1.23f17", "1.23f17", "1.23f20"};
  for (std::size_t i = 0; i < history.entries.size(); ++i) {
    const FlashHistoryEntry& entry = history.entries[i];
    EXPECT_EQ(entry.boot, i + 1);
    EXPECT_EQ(entry.outcome, outcomes[i]) << i;
    EXPECT_EQ(entry.firmware, "r41.qvn");
    EXPECT_EQ(entry.fromVersion, from[i]);
    // The fourth has no new version, as the payload that would name it is gone.
    EXPECT_EQ(entry.toVersion, i < 3 ? std::optional<std::string>("1.23f20") : std::nullopt);
    // The time comes from the clock, so only its length is checked.
    EXPECT_EQ(entry.time.size(), std::string("2024-05-01T10:00:00Z").size()) << entry.time;
  }
  EXPECT_EQ(history.entries[1].record, "2c010000000000000e00000000000080");
  EXPECT_EQ(history.entries.back().record, QvnState().second);
}

TEST_F(MachineBootTest, ABootFinishedAgainAfterAKillAppendsItsJournaledEntryOnce) {
  Stage();
  Boot();
  const FlashHistory once = ReadFlashHistory(machine_);
  ASSERT_EQ(once.entries.size(), 1u);
  // Killed after the entry was appended and before the journal was closed: finishing the boot
  // again stores the same result and leaves the history as it was.
  const BootJournal journal{"1.23f20", once.entries[0].record, 1, "the flasher wrote QVN firmware",
                            once.entries[0]};
  ASSERT_TRUE(WriteBootJournal(machine_, journal));
  // The result holds an optional text, and a value in it means that there was a boot to finish.
  // The entry with this boot number is already in the history, so it is not added again.
  ASSERT_TRUE(FinishInterrupted().value());
  EXPECT_EQ(ReadFlashHistory(machine_).entries, once.entries);
  // Killed before the entry was appended: finishing appends it.
  FlashHistoryEntry next = once.entries[0];
  // Boot 2 is not in the history yet, which makes the same entry a new one.
  next.boot = 2;
  ASSERT_TRUE(WriteBootJournal(
      machine_, {"1.23f20", next.record, 2, "the flasher wrote QVN firmware", next}));
  ASSERT_TRUE(FinishInterrupted().value());
  EXPECT_EQ(ReadFlashHistory(machine_).entries, (std::vector{once.entries[0], next}));
}

// The boot carries machine.json from its start: what finishing a boot cut short stores there is
// what the boot's own flash starts from.
TEST_F(MachineBootTest, ABootFlashesFromTheVersionTheBootCutShortStored) {
  Stage();
  Boot();
  FlashHistoryEntry cutShort = ReadFlashHistory(machine_).entries.at(0);
  cutShort.boot = 2;
  cutShort.fromVersion = "1.23f20";
  cutShort.toVersion = "1.23f21";
  ASSERT_TRUE(WriteBootJournal(
      machine_, {"1.23f21", cutShort.record, 2, "the flasher wrote QVN firmware", cutShort}));
  // The next boot now meets both a journal and a staged target. It finishes the journal first,
  // which stores 1.23f21 and adds entry 2, and then flashes from that version back to 1.23f20 as
  // entry 3.
  Stage();
  Boot();
  const auto entries = ReadFlashHistory(machine_).entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].fromVersion, "1.23f21");
  EXPECT_EQ(QvnState().first, "1.23f20");
}

// The flasher reads the payload beneath the machine folder: through a link inside it, nothing is
// read and nothing is written.
TEST_F(MachineBootTest, APayloadBehindALinkInsideTheMachineIsNotRead) {
  // The link stands in the machine folder but leads to the real payload outside, so the file
  // exists and only the link can make the boot refuse it. Staging still succeeds with this path.
  const auto linked = machine_.root() / "linked";
  std::filesystem::create_directory_symlink(files_.path(), linked);
  payload_ = (linked / "r41.qvn").string();
  Stage();
  const std::string booted = Boot();
  EXPECT_NE(booted.find("the flasher could not start: the payload " + payload_ + " cannot be read"),
            std::string::npos)
      << booted;
  EXPECT_EQ(QvnState().first, "1.23f17");
}

TEST_F(MachineBootTest, BootmarkRefusesMissingFilesAndLeavesNothingStaged) {
  const auto missing = RunBootmark(
      {"-mount", "/", "-firmware", flasher_ + "x", "-payload", payload_, "-options", kOptions});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "-firmware: no such file: " + flasher_ + "x");
  // A folder in place of the payload is refused like a missing file.
  EXPECT_FALSE(RunBootmark(
      {"-mount", "/", "-firmware", flasher_, "-payload", files_.path(), "-options", kOptions}));
  EXPECT_FALSE(std::filesystem::exists(machine_.bootTarget()));
}

TEST_F(MachineBootTest, ShutdownWritesTheRequestOnlyForItsTwoCommandLines) {
  ASSERT_EQ(RunShutdown({"-h", "now"}).value(), kExitOk);
  const auto request = machine::ReadPowerRequest(machine_).value();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->requested, "shutdown");
  EXPECT_EQ(request->by, "shutdown");
  // Removed so that the last check can show that none of the refused command lines wrote a
  // request.
  std::filesystem::remove(machine_.power());
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"-r"}, {"-r", "later"}, {"-k", "now"}, {"-r", "now", "x"}}) {
    const auto refused = RunShutdown(args);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::kFailed);
  }
  EXPECT_FALSE(std::filesystem::exists(machine_.power()));
}

TEST_F(MachineBootTest, AnUnusableMachineStopsEveryToolWithStatus2AndChangesNothing) {
  // Staged while the machine is still good, because afterwards the tools refuse it. The boot
  // target and the power request must then outlast all three refusals.
  Stage();
  dir_.Write("machine/machine.json", "{\"no such key\": 1}");
  // Takes any result type, since BootMachine gives a text and the two tools give an exit status.
  const auto expectUnusable = [](const auto& result) {
    ASSERT_FALSE(result) << "accepted an unusable machine";
    EXPECT_EQ(result.error().kind, ErrorKind::kUnusableMachine) << result.error().message;
  };
  expectUnusable(BootMachine(machine_));
  expectUnusable(RunShutdown({"-r", "now"}));
  expectUnusable(RunBootmark(
      {"-mount", "/", "-firmware", flasher_, "-payload", payload_, "-options", kOptions}));
  EXPECT_TRUE(std::filesystem::exists(machine_.bootTarget()));
  EXPECT_TRUE(std::filesystem::exists(machine_.power()));
}

}  // namespace
}  // namespace qvn::tools
