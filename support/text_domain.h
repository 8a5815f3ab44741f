// SPDX-License-Identifier: MIT
// The gettext domain of the updater's string tables: the host binds it to the bundle's catalogues
// and every toolkit looks its texts up in it. locale/CMakeLists.txt names the same domain for the
// catalogue files.
#pragma once

namespace qvn {

inline constexpr const char* kTextDomain = "qvn-updater";

}  // namespace qvn
