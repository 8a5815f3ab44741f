/*
 * Runs the simulated boot from end to end on a machine folder made for each test. RunBootmark
 * stages a flasher and a payload, RunShutdown leaves a power request, and BootMachine then runs
 * the flasher, stores the outcome in the machine and removes both files. The fixture's Stage makes
 * the first two calls in that order, and QvnState reads the result back from disk. RunBootmark and
 * RunShutdown are given no folder; they find it through QVN_MACHINE, which SetUp sets and TearDown
 * clears.
 */
#include "tools/machine_boot.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/sim/machine_setup.h"
#include "tests/unit/tools/temp_dir.h"
#include "tools/boot_target.h"
#include "tools/flasher_boots.h"
#include "tools/flasher_record.h"
#include "tools/machine_tools.h"
#include "tools/power_request.h"
#include "tools/tool_error.h"

namespace qvn::tools {
namespace {

const std::string kOptions = "\"-wv -LoadApp efi-vorlix-payload0-data -restart\"";

// A new machine with QVN 1.23f17, and a flasher and payload beside it, as the updater stages them.
class MachineBootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(sim::InitMachine(machine_.dir(), {}, "/bin/true", error)) << error;
    flasher_ = files_.Write("QvnFlasher.efi", "efi");
    payload_ = files_.Write("r41.qvn", "# Version: 1.23f20\n\x01\x02");
    setenv("QVN_MACHINE", machine_.dir().c_str(), 1);
  }
  void TearDown() override { unsetenv("QVN_MACHINE"); }

  void Stage() {
    ASSERT_EQ(RunBootmark({"-mount", "/", "-firmware", flasher_, "-payload", payload_, "-options",
                           kOptions, "--verbose"}),
              kExitOk);
    ASSERT_EQ(RunShutdown({"-r", "now"}), kExitOk);
  }
  // Writes machine.json again with the plan put in, so it must run before the boot that is to
  // follow the plan.
  void SetFlasherPlan(const nlohmann::ordered_json& plan) {
    auto document = LoadMachine(machine_).document;
    document["flasher"] = plan;
    WriteStateFile(machine_.machineJson(), document);
  }
  // The QVN version and the flash record as the strict loader reads the machine now.
  std::pair<std::string, std::string> QvnState() {
    // The machine is loaded anew on each call; one without a flash record reads as "none".
    const auto& services = LoadMachine(machine_).config.registry.services;
    const RegistryValue* record = services.at("VorlixEFINVRAM").Find("QvnFlasherResult");
    return {services.at("VorlixQVN").Find("qvn-version")->text,
            record ? BytesToHex(record->data.data(), record->data.size()) : "none"};
  }

  TempDir dir_, files_;
  // Members are initialised in the order declared, so machine_ must come after dir_, whose path it
  // uses.
  MachineDir machine_{dir_.path() / "machine"};
  std::string flasher_, payload_;
};

TEST_F(MachineBootTest, ASuccessfulFlashWritesTheVersionAndAZeroRecordAndClearsTheStagedBoot) {
  Stage();
  // Staging alone must not touch the version, which changes when the machine boots.
  EXPECT_EQ(LoadMachine(machine_).document.dump().find("1.23f20"), std::string::npos);
  EXPECT_EQ(BootMachine(machine_), "the flasher wrote QVN firmware 1.23f20");
  EXPECT_EQ(QvnState(), std::make_pair(std::string("1.23f20"), std::string(32, '0')));
  EXPECT_FALSE(std::filesystem::exists(machine_.bootTarget()));
  EXPECT_FALSE(std::filesystem::exists(machine_.power()));
  EXPECT_EQ(ReadFlasherBoots(machine_), 1u);
}

TEST_F(MachineBootTest, APlanOfSeveralEntriesMovesOnOnlyOnBootsWithATargetStaged) {
  SetFlasherPlan({{{"result", "aborted"}},
                  {{"result", "error"}, {"error", "0x800000000000000E"}, {"line", 300}},
                  {{"result", "success"}}});
  // The plan's first entry names no line, so the first eight bytes are zero; the rest is
  // kFlashAborted with its low byte first.
  const std::string aborted =
      "0000000000000000"
      "1500000000000080";
  Stage();
  BootMachine(machine_);
  EXPECT_EQ(QvnState(), std::make_pair(std::string("1.23f17"), aborted));
  // A boot with nothing staged runs no flasher and keeps the record.
  EXPECT_EQ(BootMachine(machine_), "nothing staged, the flasher did not run");
  EXPECT_EQ(QvnState().second, aborted);
  Stage();
  BootMachine(machine_);
  EXPECT_EQ(QvnState(), std::make_pair(std::string("1.23f17"), std::string("2c01000000000000"
                                                                           "0e00000000000080")));
  // The third staged boot takes the success entry and the fourth, past the plan's end, repeats it.
  // The count is 4 because the boot with nothing staged is left out.
  Stage();
  BootMachine(machine_);
  Stage();
  BootMachine(machine_);
  EXPECT_EQ(QvnState(), std::make_pair(std::string("1.23f20"), std::string(32, '0')));
  EXPECT_EQ(ReadFlasherBoots(machine_), 4u);
}

TEST_F(MachineBootTest, AStagedTargetTheFlasherCannotUseRecordsLine411AndFlashesNothing) {
  Stage();
  std::filesystem::remove(payload_);
  EXPECT_NE(BootMachine(machine_).find("could not start"), std::string::npos);
  EXPECT_EQ(QvnState(), std::make_pair(std::string("1.23f17"), std::string("9b01000000000000"
                                                                           "0100000000000080")));
  // A boot-target file that is not a boot target at all ends the same way.
  dir_.Write("machine/boot-target.json", "{\"mount\": 1}");
  BootMachine(machine_);
  EXPECT_EQ(QvnState().second,
            "9b01000000000000"
            "0100000000000080");
  // A target that cannot be read is removed too; left in place, it would meet the next boot again.
  EXPECT_FALSE(std::filesystem::exists(machine_.bootTarget()));
}

TEST_F(MachineBootTest, BootmarkRefusesMissingFilesAndLeavesNothingStaged) {
  EXPECT_THROW(RunBootmark({"-mount", "/", "-firmware", flasher_ + "x", "-payload", payload_,
                            "-options", kOptions}),
               ToolError);
  EXPECT_THROW(RunBootmark({"-mount", "/", "-firmware", flasher_, "-payload", files_.path(),
                            "-options", kOptions}),
               ToolError);
  EXPECT_FALSE(std::filesystem::exists(machine_.bootTarget()));
}

TEST_F(MachineBootTest, ShutdownWritesTheRequestOnlyForItsTwoCommandLines) {
  ASSERT_EQ(RunShutdown({"-h", "now"}), kExitOk);
  const auto request = ReadPowerRequest(machine_);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->requested, "shutdown");
  EXPECT_EQ(request->by, "shutdown");
  // The accepted request is removed first, so that the check at the end shows whether a refused
  // command line wrote one.
  std::filesystem::remove(machine_.power());
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"-r"}, {"-r", "later"}, {"-k", "now"}, {"-r", "now", "x"}})
    EXPECT_THROW(RunShutdown(args), ToolError);
  EXPECT_FALSE(std::filesystem::exists(machine_.power()));
}

TEST_F(MachineBootTest, AnUnusableMachineStopsEveryToolWithStatus2AndChangesNothing) {
  Stage();
  // The file is spoiled after Stage, which needs a machine that loads.
  dir_.Write("machine/machine.json", "{\"no such key\": 1}");
  const auto expectUnusable = [](auto&& call) {
    try {
      call();
      ADD_FAILURE() << "accepted an unusable machine";
    } catch (const ToolError& error) {
      EXPECT_EQ(error.exitStatus(), kExitUnusableMachine) << error.what();
    }
  };
  expectUnusable([&] { BootMachine(machine_); });
  expectUnusable([&] { RunShutdown({"-r", "now"}); });
  expectUnusable([&] {
    RunBootmark({"-mount", "/", "-firmware", flasher_, "-payload", payload_, "-options", kOptions});
  });
  // A boot that works removes both files, so BootMachine has to find the machine unusable before
  // it takes them.
  EXPECT_TRUE(std::filesystem::exists(machine_.bootTarget()));
  EXPECT_TRUE(std::filesystem::exists(machine_.power()));
}

}  // namespace
}  // namespace qvn::tools
