// SPDX-License-Identifier: MIT
// The hardware-registry property lookup, and the machine and board checks built on it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controller/common_updater_controller.h"
#include "support/byte_text.h"

namespace qvn {

// Reads a property from the hardware registry and judges by it whether the machine is supported.
// The lookup opens the registry, finds the entry at the path, copies the property and checks its
// kind; the first step that fails shows a dialog and ends it with false. The machine check
// compares the model text with the supported list, and the board check accepts every machine.
bool CommonUpdaterController::GetPropertyFromPathNode(std::optional<RegistryValue>& Value,
                                                      std::uint32_t Type,
                                                      const std::string& Property,
                                                      const std::string& Path) {
  // Each failure shows the generic error dialog with its detail code, which holds only while the
  // dialog is up.
  const auto fail = [this](std::int32_t detail, std::string_view format,
                           std::initializer_list<FormatArg> values) {
    fGeneralError = detail;
    Log(format, values);
    showDialog(dialog::kRegistryLookupFailed);
    fGeneralError = 0;
  };

  RegistryPort port = kNoHandle;
  if (host_.RegistryOpen(port) != 0) {
    fail(dialog::kDetailNoRegistry, "Can't create master port", {});
    return false;
  }
  const RegistryEntry entry = host_.RegistryEntryAtPath(port, Path);
  if (entry == kNoHandle) {
    fail(dialog::kDetailNoRegistryEntry,
         "The property '%s', does not exist at path '%s' in the %s.",
         {Property, Path, host_.Names().registry});
    return false;
  }
  // The entry is held from here on, so each return below releases it first. A missing property or
  // a wrong kind leaves Value empty, while the two failures above leave it as the caller passed
  // it.
  Value = host_.RegistryCopyProperty(entry, Property);
  if (!Value) {
    fail(dialog::kDetailNoProperty, "%s returned a null property.",
         {host_.Names().registryCopyProperty});
    host_.RegistryRelease(entry);
    return false;
  }
  if (Value->kind != Type) {
    fail(dialog::kDetailNoProperty, "%s type mismatch error.", {host_.Names().registry});
    Value.reset();
    host_.RegistryRelease(entry);
    return false;
  }
  host_.RegistryRelease(entry);
  return true;
}

bool CommonUpdaterController::IsCorrectMachine() {
  std::optional<RegistryValue> model;
  // A failed lookup has already shown its own dialog, so the wrong-model dialog is kept for a
  // model that was read but is not listed.
  if (!GetPropertyFromPathNode(model, kRegistryKindData, "model", host_.Names().deviceTreeRootPath))
    return false;
  const std::string text = model ? TextBeforeZero(model->data) : std::string();
  model.reset();
  // The whole text must equal a list entry, letter case included; a shared prefix is not enough.
  const bool supported =
      std::find(kSupportedModels.begin(), kSupportedModels.end(), text) != kSupportedModels.end();
  if (!supported) showDialog(dialog::kWrongModel);
  return supported;
}

bool CommonUpdaterController::IsCorrectBoardID() { return true; }

}  // namespace qvn
