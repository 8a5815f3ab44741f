// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "qvn/instructions_text.h"
#include "tests/unit/qvn/qvn_machine.h"

namespace qvn::testing {
namespace {

// Runs the controller's payload choice, its set-up step and its instructions text against a fake
// machine. Each test starts from a fresh QvnRig with everything in place, takes away or changes
// one thing, calls one controller method and then compares the fields, dialog codes and console
// lines it left behind. Calls that may stop the launch go through Ends, whose answer tells an
// ended launch from one that carries on. A payload missing from the bundle passes the model step
// without a dialog and is reported only by the set-up step.
constexpr const char* kNotSupported = "kNotSupportedMachine error machineType is NULL";

// The machine and the dialogs are compared for every row, the firmware only when the launch goes
// on.
struct ModelCase {
  std::string name;
  std::optional<RegistryValue> model;  // nothing: the property is missing
  bool payloadPresent;
  MachineType machine;
  std::optional<std::string> firmware;
  std::vector<DialogCode> dialogs;  // empty: none, and the launch goes on
};

TEST(FirmwareResources, PicksThePayloadByModel) {
  // The model has to match as a whole: "Corvallent1,10" starts with "Corvallent1,1" and is still
  // refused, and so is a different letter case. The row without a zero byte passes the bare 13
  // characters. With the payload missing the machine type is still set and only the file name
  // stays empty.
  const ModelCase cases[] = {
      {"board 41", DataString("Corvallent1,1"), true, kMachine41, kPayload41, {}},
      {"board 57", DataString("Corvallent2,1"), true, kMachine57, kPayload57, {}},
      {"model without a zero byte", Data(Bytes("Corvallent2,1")), true, kMachine57, kPayload57, {}},
      {"payload resource missing", DataString("Corvallent2,1"), false, kMachine57, {}, {}},
      {"longer model", DataString("Corvallent1,10"), true, kMachineNone, {}, {dialog::kWrongModel}},
      {"other letter case",
       DataString("corvallent1,1"),
       true,
       kMachineNone,
       {},
       {dialog::kWrongModel}},
      {"model property missing",
       std::nullopt,
       true,
       kMachineNone,
       {},
       {dialog::kRegistryLookupFailed, dialog::kNoAlert, dialog::kWrongModel}},
  };
  for (const ModelCase& row : cases) {
    SCOPED_TRACE(row.name);
    QvnRig rig;
    std::vector<RegistryDictionaryEntry> root;
    // A row without a model leaves the property out altogether, which adds the registry lookup
    // dialog before the wrong-model one.
    if (row.model) root.push_back({"model", *row.model});
    rig.host.entries["DeviceTree:/"] = Dictionary(root);
    // Only the board 57 payload is removed, so a row with payloadPresent false needs the model
    // "Corvallent2,1" to have any effect.
    if (!row.payloadPresent) rig.host.files.erase(kPayload57);
    QVNUpdaterController& c = rig.MakeLaunched();
    const bool ended = rig.Ends([&] { c.loadFirmwareFile(); });
    EXPECT_EQ(ended, !row.dialogs.empty());
    EXPECT_EQ(c.fMachineType, row.machine);
    EXPECT_EQ(rig.DialogCodes(), row.dialogs);
    if (ended) {
      // Stops the test before back() is called on an empty list.
      ASSERT_FALSE(rig.OwnLog().empty());
      EXPECT_EQ(rig.OwnLog().back(), kNotSupported);
      EXPECT_EQ(c.fGeneralError, 49);
      continue;
    }
    EXPECT_EQ(c.fFirmwareFileName, row.firmware);
    // Even the dialog dispatch lines are absent here, so no dialog was sent through showDialog.
    EXPECT_TRUE(rig.host.consoleLog.empty());
  }
}

struct SetUpCase {
  std::string name;
  std::optional<std::string> firmware;  // fFirmwareFileName
  bool flasherFile;                 // the flasher resource is found when its file is in the bundle
  std::vector<DialogCode> dialogs;  // each failure is followed by the quit confirmation
  bool flasherKept;
};

// During a launch the update is pending by now; declining to quit lets the set-up go on.
TEST(FirmwareResources, SetUpChecksThePayloadAndTheFlasher) {
  // The checks don't stop at the first failure. Without a payload name both the file check and the
  // name check fail, giving two alerts, each with its own quit confirmation.
  const SetUpCase cases[] = {
      {"everything in place", kPayload41, true, {}, true},
      {"no payload file",
       "/Bundle/Resources/gone.qvn",
       true,
       {dialog::kNoFirmwareFile, dialog::kNoAlert, dialog::kQuitConfirmation},
       true},
      {"no payload name",
       std::nullopt,
       true,
       {dialog::kNoFirmwareFile, dialog::kNoAlert, dialog::kQuitConfirmation,
        dialog::kFirmwareNameNotQvn, dialog::kNoAlert, dialog::kQuitConfirmation},
       true},
      {"payload of another type",
       "/Bundle/Resources/r41.bin",
       true,
       {dialog::kFirmwareNameNotQvn, dialog::kNoAlert, dialog::kQuitConfirmation},
       true},
      {"no flasher resource",
       kPayload41,
       false,
       {dialog::kFlasherMissing, dialog::kNoAlert, dialog::kQuitConfirmation},
       false},
  };
  for (const SetUpCase& row : cases) {
    SCOPED_TRACE(row.name);
    QvnRig rig;
    // Present in every row and given a valid header, so the r41.bin row passes the file check and
    // is refused for its name alone.
    rig.host.files["/Bundle/Resources/r41.bin"].contents = Bytes("# Version: 1.23f20\n");
    if (!row.flasherFile) rig.host.files.erase(kFlasher);
    // The row without a payload name uses up all four answers; the other failing rows use the
    // first two.
    rig.toolkit.AnswerAlerts({1, 0, 1, 0});  // each alert, then "Cancel" at the quit confirmation
    QVNUpdaterController& c = rig.MakeLaunched();
    c.fFirmwareFileName = row.firmware;
    // With an update pending, a failure asks for confirmation before quitting. Without this the
    // set-up would end at the first failure, as in MissingFlasherEndsThePreviewAtOnce.
    c.fbNeedsUpdate = true;
    EXPECT_FALSE(rig.Ends([&] { c.DoSetUp(); }));
    EXPECT_EQ(rig.DialogCodes(), row.dialogs);
    EXPECT_EQ(c.fQvnUtilFile,
              row.flasherKept ? std::optional<std::string>(kFlasher) : std::nullopt);
    EXPECT_FALSE(rig.toolkit.instructions.text.empty())
        << "the instructions are filled all the same";
  }
}

// No update is marked as pending here, so the failure ends the set-up with no quit confirmation,
// before the instructions are filled.
TEST(FirmwareResources, MissingFlasherEndsThePreviewAtOnce) {
  QvnRig rig;
  rig.host.files.erase(kFlasher);
  QVNUpdaterController& c = rig.MakeLaunched();
  c.fFirmwareFileName = kPayload41;
  EXPECT_TRUE(rig.Ends([&] { c.DoSetUp(); }));
  EXPECT_EQ(rig.DialogCodes(),
            (std::vector<DialogCode>{dialog::kFlasherMissing, dialog::kNoAlert}));
  EXPECT_FALSE(c.fQvnUtilFile);
  EXPECT_TRUE(rig.toolkit.instructions.text.empty());
}

TEST(FirmwareResources, InstructionsText) {
  QvnRig rig;
  QVNUpdaterController& c = rig.MakeLaunched();
  c.setInstructions();
  EXPECT_EQ(rig.toolkit.instructions.text,
            "To update the QVN firmware on your Corvallent:\n\nYour computer's power cord must be "
            "connected and plugged into a working power source.\n\n1. Quit all other open "
            "applications.\n\n2. Click Restart in the updater window and wait for your computer to "
            "restart.\n\nThe QVN firmware update starts automatically. A status bar indicates the "
            "progress of the update. During the update your computer fans will run at full speed, "
            "but will return to normal once the update completes.\n\nImportant: Do not interrupt "
            "the update.\n\nYour computer restarts automatically when the update is completed and "
            "opens the updater.\n\n3.  Click OK. The QVN firmware is now up-to-date.\n\nIf these "
            "instructions appear on your screen again, the QVN firmware update was not "
            "successful. Repeat steps 2 and 3.\n");
}

// The computer's name and the power cord paragraph are translated on their own, then put into the
// translated format. Its four %@ take the computer's name, that paragraph and the updater's name
// twice.
TEST(FirmwareResources, InstructionsAreLookedUpPieceByPieceThenFilled) {
  QvnRig rig;
  rig.host.translations["Corvallent"] = "Korvallent";
  rig.host.translations
      ["Your computer's power cord must be connected and plugged into a working power "
       "source.\n\n"] = "Strom!\n\n";
  rig.host.translations[kInstructionsFormat] = "Für %@:\n%@Fenster %@, dann %@.";
  QVNUpdaterController& c = rig.MakeLaunched();
  // The percent sign has to come out unchanged, which shows that inserted text is not itself read
  // as a format.
  c.fAppNameString = "100% Aktualisierer";
  c.setInstructions();
  EXPECT_EQ(rig.toolkit.instructions.text,
            "Für Korvallent:\nStrom!\n\nFenster 100% Aktualisierer, dann 100% Aktualisierer.");
}

}  // namespace
}  // namespace qvn::testing
