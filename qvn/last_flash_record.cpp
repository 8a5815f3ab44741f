// SPDX-License-Identifier: MIT
// The flasher's result record in firmware NVRAM, reported once per launch: success, missing
// resources (line 411), an interrupted flash (EFI_ABORTED), or any other error.
#include <optional>

#include "qvn/qvn_updater_controller.h"
#include "support/hex_text.h"

namespace qvn {

// Fetches the flasher's result record, decodes it and reports it in the log and, unless it means
// success, in a dialog. The record goes into fUpdaterResult first, because both ReportLastFlash
// and the error dialog read it there. Neither method returns a verdict, so
// InitialRequirementsAreMet goes on to its other checks.
void QVNUpdaterController::getQvnUtilResult() {
  RegistryEntry service = kNoHandle;
  const ServiceLookup lookup = host_.RegistryServiceByName(kNvramService, service);
  if (lookup == ServiceLookup::kNoDictionary) {
    Log("%@ No dictionary", {host_.Names().registryServiceLookup});
    return;
  }
  if (lookup == ServiceLookup::kNoEntry) {
    Log("%@ No entry", {kNvramService});
    return;
  }
  const std::optional<RegistryValue> value =
      host_.RegistryCopyProperty(service, kFlasherResultProperty);
  // Released ahead of the checks, so none of the returns below has to do it.
  host_.RegistryRelease(service);
  // Without the property there is nothing to report, and fUpdaterResult stays as it was.
  if (!value) return;
  if (value->kind != kRegistryKindData) {
    Log("%@ Not data", {kFlasherResultProperty});
    return;
  }
  const std::optional<QVNUpdaterResult> record = RecordFromData(value->data);
  if (!record) {
    Log("%@ is %d bytes long, too short for a result record; ignored",
        {kFlasherResultProperty, value->data.size()});
    return;
  }
  fUpdaterResult = *record;
  ReportLastFlash();
}

void QVNUpdaterController::ReportLastFlash() {
  Log("Last QVN results error at line %d, result 0x%@.  0, 0 means it was successful.",
      {fUpdaterResult.line(), Hex16(fUpdaterResult.error())});
  switch (MeaningOf(fUpdaterResult)) {
    case LastFlashMeaning::kSuccessful:
      Log("Last QvnUtil execution was successful!");
      break;
    case LastFlashMeaning::kMissingResources:
      fGeneralError = kResourcesLine;
      showDialog(dialog::kMissingResources);
      break;
    case LastFlashMeaning::kInterrupted:
      showDialog(dialog::kUpdateInterrupted);
      break;
    case LastFlashMeaning::kFailed:
      // Leads to ShowLastFlashError, which formats the stored line and error bytes.
      showDialog(dialog::kLastFlashError);
      break;
  }
}

}  // namespace qvn
