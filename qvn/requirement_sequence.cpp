// SPDX-License-Identifier: MIT
// The launch's requirement sequence: the last-flash report, the shared chain (OS version, model,
// board), the current controller versions, and the firmware file with its version header.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "qvn/qvn_updater_controller.h"
#include "support/byte_text.h"
#include "support/firmware_header.h"

namespace qvn {
namespace {

bool BeginsWithPrefix(std::span<const std::uint8_t> data) {
  return data.size() >= kVersionPrefix.size() &&
         std::equal(
             kVersionPrefix.begin(), kVersionPrefix.end(), data.begin(),
             [](char want, std::uint8_t got) { return static_cast<std::uint8_t>(want) == got; });
}

}  // namespace

bool QVNUpdaterController::InitialRequirementsAreMet() {
  getQvnUtilResult();
  if (!CommonUpdaterController::InitialRequirementsAreMet()) return false;
  if (!GetCurrentVersions()) FailRequirement(dialog::kVersionsUnreadable);
  if (!fFirmwareFileName) {
    FailRequirement(dialog::kNoFirmwareFile);
    return true;  // nothing below can run without the file
  }
  CheckFirmwareHeader();
  CheckFirmwareFileName();
  return true;
}

void QVNUpdaterController::FailRequirement(DialogCode code) {
  showDialog(code);
  RequestTerminate();
}

void QVNUpdaterController::CheckFirmwareHeader() {
  const std::optional<std::vector<std::uint8_t>> data =
      host_.ReadFileStart(*fFirmwareFileName, kHeaderReadLimit);
  if (!data) {
    Log("Your firmware file could not be read");
    return FailRequirement(dialog::kFirmwareUnreadable);
  }
  if (!BeginsWithPrefix(*data)) {
    Log("No version prefix");
    return FailRequirement(dialog::kNoVersionPrefix);
  }
  const std::string text = TextBeforeZero(std::span(*data).subspan(kVersionPrefix.size()));
  if (!parseFileVersion(text, gFileMajVersion, gFileMinVersion, gFileBuildVersion,
                        gFileReleaseVersion)) {
    Log("invalid version");
    return FailRequirement(dialog::kInvalidFileVersion);
  }
  // Only the line feed ends the version text; bytes that are not UTF-8 are kept as they stand.
  fFileVersionString = text.substr(0, text.find('\n'));
  fibNewVersion->SetStringValue(*fFileVersionString);
}

void QVNUpdaterController::CheckFirmwareFileName() {
  const std::string& path = *fFirmwareFileName;
  const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
  if (!name.ends_with(kFirmwareExtension)) {
    Log("doesn't seem to be an QVN file");
    return FailRequirement(dialog::kNotQvnFile);
  }
  fProductName = std::string(name.substr(0, name.size() - kFirmwareExtension.size()));
}

}  // namespace qvn
