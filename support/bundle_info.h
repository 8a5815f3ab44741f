// SPDX-License-Identifier: MIT
// The application bundle's information table.
#pragma once

#include <optional>
#include <string>

namespace qvn {

// The bundle's information table, plain (as stored) or localized (name and display name looked up).
struct BundleInfoTable {
  std::optional<std::string> name;
  std::optional<std::string> displayName;
  std::optional<std::string> version;
  std::optional<std::string> icon{};         // a file name in the bundle's resources
  std::optional<std::string> copyright{};    // shown as it stands, in every language
  std::optional<std::string> supportSite{};  // the address of the support site
};

}  // namespace qvn
