// SPDX-License-Identifier: MIT
// The programs of the machine that an application leaves running when it ends (the shutdown tool,
// which nothing waits for, may write its request after the updater has gone), told apart from the
// daemons a library starts (a session bus for the toolkit, say), which the journey never waits for.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace qvn::tools {

// Waits for every orphan adopted (AdoptOrphans) that is a program of the machine at dir: its
// executable or one of its arguments names a file in dir. Each other orphan still running is named
// through note, once in this program's life, and left alone.
void WaitForMachinePrograms(const std::filesystem::path& dir,
                            const std::function<void(const std::string&)>& note);

}  // namespace qvn::tools
