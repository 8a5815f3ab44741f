// SPDX-License-Identifier: MIT
#include "machine/bundle_layout.h"

namespace qvn::machine {

std::filesystem::path BundleContents(const std::filesystem::path& bundle) {
  return bundle / "Contents";
}

std::filesystem::path BundlePrograms(const std::filesystem::path& bundle) {
  return BundleContents(bundle) / "Halcyra";
}

std::filesystem::path BundleResources(const std::filesystem::path& bundle) {
  return BundleContents(bundle) / "Resources";
}

std::filesystem::path BundleStringTables(const std::filesystem::path& bundle) {
  return BundleResources(bundle) / "locale";
}

std::filesystem::path BundleInfoFile(const std::filesystem::path& bundle) {
  return BundleContents(bundle) / "bundle-info.json";
}

std::filesystem::path UpdaterExecutable(const std::filesystem::path& bundle) {
  return BundlePrograms(bundle) / "qvn-updater";
}

// Goes up three levels by text alone: X.bnd/Contents/Halcyra/qvn-updater gives X.bnd. A file lying
// deeper, as in Resources/locale, would give a folder inside the bundle instead.
std::filesystem::path BundleHolding(const std::filesystem::path& file) {
  return file.parent_path().parent_path().parent_path();
}

// "build/bin" becomes "build/QVN Firmware Update.bnd". The ".." is removed textually, so a
// programDir that is a link is not resolved.
std::filesystem::path BundleBeside(const std::filesystem::path& programDir) {
  return (programDir / ".." / kBundleName).lexically_normal();
}

}  // namespace qvn::machine
