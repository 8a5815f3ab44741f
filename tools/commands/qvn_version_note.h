// SPDX-License-Identifier: MIT
// What `qvn-machine init` says about a --qvn-version value that is no QVN version: the machine
// takes it all the same, as scenarios need odd ones, and the note says what the updater will make
// of it.
#pragma once

#include <optional>
#include <string>

namespace qvn::tools {

// nullopt for a QVN version, one that the updater's version grammar reads ("1.23f17": one or two
// digits, a separator, one or two digits, a stage character and the release digits, the rest
// ignored); otherwise "VALUE: not a QVN version ...; the updater ...".
std::optional<std::string> QvnVersionNote(const std::string& version);

}  // namespace qvn::tools
