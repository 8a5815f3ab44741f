// SPDX-License-Identifier: MIT
// Where `qvn-machine run --report OUT` may put its report: never inside the machine folder or the
// application bundle, where the report's folder would stand in place of one of their files (a
// folder named booting.json, say) and outlive the journey as a machine no command can use.
#pragma once

#include <filesystem>

#include "support/result.h"

namespace qvn::tools {

// Refused (kRefused) when out is, or lies within, machine or bundle: compared by their real paths
// component by component, and by device and inode for each folder of out that is already there, so
// that no link or second mount of either hides it.
Status CheckReportPlace(const std::filesystem::path& out, const std::filesystem::path& machine,
                        const std::filesystem::path& bundle);

}  // namespace qvn::tools
