// The flasher's result record in firmware NVRAM, reported once per launch: success, missing
// resources (line 411), an interrupted flash (EFI_ABORTED), or any other error.
#include <algorithm>
#include <optional>

#include "qvn/qvn_updater_controller.h"

namespace qvn {
namespace {

constexpr const char* kNvramService = "VorlixEFINVRAM";
constexpr const char* kResultVariable = "QvnFlasherResult";
// The flasher's line number for resources it could not use.
constexpr std::uint16_t kMissingResourcesLine = 411;

}  // namespace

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
  const std::optional<RegistryValue> value = host_.RegistryCopyProperty(service, kResultVariable);
  host_.RegistryRelease(service);
  if (!value) return;
  if (value->kind != kRegistryKindData) {
    Log("%@ Not data", {kResultVariable});
    return;
  }
  // A shorter record is not one the flasher wrote whole; it is left unread.
  if (value->data.size() < QVNUpdaterResult::kSize) {
    Log("%@ is %d bytes long, too short for a result record; ignored",
        {kResultVariable, value->data.size()});
    return;
  }
  std::copy_n(value->data.begin(), QVNUpdaterResult::kSize, fUpdaterResult.bytes.begin());
  ReportLastFlash();
}

void QVNUpdaterController::ReportLastFlash() {
  const auto& b = fUpdaterResult.bytes;
  Log("Last QVN results error at line %d, result 0x%02x%02x%02x%02x%02x%02x%02x%02x.  0, 0 means "
      "it was successful.",
      {fUpdaterResult.line(), b[15], b[14], b[13], b[12], b[11], b[10], b[9], b[8]});
  if (fUpdaterResult.error() == 0) {
    Log("Last QvnUtil execution was successful!");
  } else if (fUpdaterResult.line() == kMissingResourcesLine) {
    fGeneralError = kMissingResourcesLine;
    showDialog(dialog::kMissingResources);
  } else if (fUpdaterResult.error() == kEfiAborted) {
    showDialog(dialog::kUpdateInterrupted);
  } else {
    showDialog(dialog::kLastFlashError);
  }
}

}  // namespace qvn
