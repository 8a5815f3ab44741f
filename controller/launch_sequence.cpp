// SPDX-License-Identifier: MIT
// The launch sequence of the shared controller and the default hooks it calls.
#include <optional>
#include <string>

#include "controller/common_updater_controller.h"

namespace qvn {
namespace {

// Shown in the version log line when the bundle's information table has no version entry.
constexpr const char* kUnknownVersion = "unknown";
constexpr const char* kRemoteUseHint =
    "Run the executable in the Contents/Halcyra folder with '-h' option to learn about running "
    "remotely.";
constexpr const char* kStagedStatus =
    TextKey("An update is staged: it will be written at the next restart.");

// The version entry of the plain information table, read anew on every call.
std::optional<std::string> PlainVersion(HostServices& host) {
  const std::optional<BundleInfoTable> plain = host.BundleInfo(BundleTable::kPlain);
  if (!plain) return std::nullopt;
  return plain->version;
}

}  // namespace

void CommonUpdaterController::applicationDidFinishLaunching(const Notification&) {
  fAppNameString = kDefaultAppName;
  fibApp->ActivateIgnoringOtherApps();

  const std::optional<BundleInfoTable> localized = host_.BundleInfo(BundleTable::kLocalized);
  if (localized && localized->name) fAppNameString = *localized->name;
  if (const std::optional<BundleInfoTable> plain = host_.BundleInfo(BundleTable::kPlain))
    fAppVersString = plain->version;

  // Without a version entry the window keeps the title the interface gave it.
  if (const std::optional<std::string> version = PlainVersion(host_))
    window_->SetTitle(window_->Title() + " " + *version);

  // Asked before the login items go: the staging's login item is one of them. A staged update
  // keeps its login item until it is withdrawn, so that the restart that flashes it reports.
  updateStaged_ = host_.OwnUpdateStaged();
  if (!updateStaged_) RemoveLoginItems();

  if (const std::optional<std::string> tmpdir = host_.GetEnvironment("TMPDIR")) {
    Log("TMPDIR is set to '%@', unsetting it.", {*tmpdir});
    host_.UnsetEnvironment("TMPDIR");
  }

  Log("%@ version %@", {*fAppNameString, PlainVersion(host_).value_or(kUnknownVersion)});
  ParseArguments();
  host_.WriteStandardOutput(std::string(kRemoteUseHint) + "\n");

  // The dialog preview of "-showdialogs" may have loaded the firmware file already.
  if (!fFirmwareFileName) loadFirmwareFile();
  if (!InitialRequirementsAreMet()) RequestTerminate();
  if (isUpdateNeeded())
    fbNeedsUpdate = true;
  else
    RequestTerminate();
  DoSetUp();

  if (fbRemoteOnly) {
    startUpdate(this);
    return;
  }
  if (updateStaged_) toolkit_.SetStagedUpdateStatus(Loc(kStagedStatus), true);
  window_->Center();
  window_->MakeKeyAndOrderFront(this);
}

void CommonUpdaterController::loadFirmwareFile() {}

bool CommonUpdaterController::isUpdateNeeded() {
  showDialog(dialog::kNoUpdate);
  RequestTerminate();
  return false;
}

void CommonUpdaterController::DoSetUp() {
  if (fFirmwareFileName && host_.KindOfFile(*fFirmwareFileName) != FileKind::kNone) return;
  Log("No firmware file at path %@", {fFirmwareFileName.value_or("")});
  showDialog(dialog::kNoFirmwareFile);
  RequestTerminate();
}

bool CommonUpdaterController::IsRunningRemotely() { return fbRemoteOnly; }

}  // namespace qvn
