// SPDX-License-Identifier: MIT
// A machine in use refuses `run` with one line on standard error. Started from the desktop, no
// terminal shows that line: the refusal is then also shown in a window alert, in the person's
// language, so that a second start does not seem to do nothing.
#pragma once

#include <filesystem>
#include <string>

namespace qvn::tools {

// Shows the alert when neither standard input nor standard error is a terminal and a window can
// be shown (WindowWanted); the texts come from the string tables of bundle. Says nothing when it
// cannot: the line on standard error stays the refusal.
void ShowMachineInUseWhereUnseen(const std::filesystem::path& bundle, const std::string& holder);

// The holder named in a refusal of the machine at dir ("qvn-machine run, pid 4242"), or empty.
std::string HolderInRefusal(const std::filesystem::path& dir, const std::string& refusal);

}  // namespace qvn::tools
