// SPDX-License-Identifier: MIT
// The firmware payload for the machine's board, the EFI flasher, and the instructions text of the
// window.
#include <optional>
#include <string_view>

#include "qvn/instructions_text.h"
#include "qvn/qvn_updater_controller.h"
#include "support/byte_text.h"

namespace qvn {
namespace {

// Chooses the firmware payload by the machine's model, then locates the flasher and fills in the
// window's instructions. loadFirmwareFile stores the machine type and payload path that DoSetUp
// and later steps read, so it has to run first. A failed check shows a dialog and requests
// termination, but DoSetUp still carries on with its remaining steps.
struct Board {
  std::string_view model;
  MachineType machine;
  const char* payload;  // base name of the payload resource, of type kFirmwareType
};
constexpr Board kBoards[] = {{kSupportedModels[0], kMachine41, "r41"},
                             {kSupportedModels[1], kMachine57, "r57"}};

constexpr const char* kFlasherName = "QvnFlasher";
constexpr const char* kFlasherType = "efi";

// The whole model text must match; the result points into the static table, or is null for an
// unlisted model.
const Board* BoardOfModel(const std::string& model) {
  for (const Board& board : kBoards)
    if (model == board.model) return &board;
  return nullptr;
}

}  // namespace

void QVNUpdaterController::loadFirmwareFile() {
  const Board* board = nullptr;
  std::optional<RegistryValue> model;
  // A missing property leaves board null, so it ends in the same dialog as an unlisted model.
  if (GetPropertyFromPathNode(model, kRegistryKindData, "model", host_.Names().deviceTreeRootPath))
    board = BoardOfModel(TextBeforeZero(model->data));
  model.reset();
  if (board == nullptr) {
    Log("kNotSupportedMachine error machineType is NULL");
    fGeneralError = dialog::kDetailNoBoard;
    showDialog(dialog::kWrongModel);
    RequestTerminate();
    return;  // no board, so no payload to look for
  }
  fMachineType = board->machine;
  fFirmwareFileName = host_.ResourcePath(board->payload, std::string(kFirmwareType));
}

void QVNUpdaterController::DoSetUp() {
  CommonUpdaterController::DoSetUp();
  // The type has no dot, so this accepts any path ending in "qvn"; CheckFirmwareFileName later
  // requires ".qvn".
  if (!fFirmwareFileName || !fFirmwareFileName->ends_with(kFirmwareType)) {
    showDialog(dialog::kFirmwareNameNotQvn);
    RequestTerminate();
  }
  fQvnUtilFile = host_.ResourcePath(kFlasherName, kFlasherType);
  if (!fQvnUtilFile || host_.KindOfFile(*fQvnUtilFile) == FileKind::kNone) {
    showDialog(dialog::kFlasherMissing);
    // With the path cleared, callBootmark refuses to stage the update.
    fQvnUtilFile.reset();
    RequestTerminate();
  }
  if (!fbRemoteOnly) setInstructions();
}

void QVNUpdaterController::setInstructions() {
  const std::string productLine = Loc("Corvallent");
  const std::string power = Loc(
      "Your computer's power cord must be connected and plugged into a working power source.\n\n");
  const std::string appName = AppName();
  // The power text ends in a blank line, which puts step 1 of the format in its own paragraph.
  fibInstructions->SetString(
      LocFormat(kInstructionsFormat, {productLine, power, appName, appName}));
}

}  // namespace qvn
