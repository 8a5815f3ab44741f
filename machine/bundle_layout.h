// SPDX-License-Identifier: MIT
// Where things lie in the application bundle: NAME.bnd/Contents with the programs in Halcyra/, the
// resources in Resources/ (the string tables in Resources/locale) and the information table
// bundle-info.json. The bundle is relocatable: every path is built from the bundle's own.
#pragma once

#include <filesystem>

namespace qvn::machine {

// The bundle's folder name, as the build makes it beside bin/.
inline constexpr const char* kBundleName = "QVN Firmware Update.bnd";

std::filesystem::path BundleContents(const std::filesystem::path& bundle);
// The bundle's programs: the updater, qvn-machine and the machine's tools.
std::filesystem::path BundlePrograms(const std::filesystem::path& bundle);
std::filesystem::path BundleResources(const std::filesystem::path& bundle);
std::filesystem::path BundleStringTables(const std::filesystem::path& bundle);
std::filesystem::path BundleInfoFile(const std::filesystem::path& bundle);
// The updater's executable in the bundle.
std::filesystem::path UpdaterExecutable(const std::filesystem::path& bundle);

// The bundle that holds file, a file of one of its Contents folders (a program, a resource).
std::filesystem::path BundleHolding(const std::filesystem::path& file);
// The bundle that the build puts beside the programs folder programDir (build/bin).
std::filesystem::path BundleBeside(const std::filesystem::path& programDir);

}  // namespace qvn::machine
