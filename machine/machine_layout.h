// SPDX-License-Identifier: MIT
// The fixed names of a machine folder, and the refusal of a machine in which one of them is a link:
// such a machine is not used at all. These are its folders (a file made in a linked folder would
// lie outside the machine) and the files its programs only read or run: machine.json, the
// system-version record and the tools. The state files, which the programs replace and remove,
// are held where they are opened: replacing or removing one replaces or removes a link there
// itself, and reading one through a link is refused (beneath.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qvn::machine {

// Those names, relative to the machine folder, each folder before what it holds.
std::vector<std::filesystem::path> MachineLayout();

// The one line that names the first link among those names in the machine at dir, or nullopt
// when none is a link. Names that are absent are fine.
std::optional<std::string> LinkInMachine(const std::filesystem::path& dir);

// The one line that names the first state file of the machine at dir that no program could use:
// a link, no regular file, or a file that cannot be read. Checked before anything runs, so that
// nothing stages or flashes on a machine whose state cannot all be read. Absent files are fine.
std::optional<std::string> UnusableStateFile(const std::filesystem::path& dir);

}  // namespace qvn::machine
