// SPDX-License-Identifier: MIT
// Tr(): a user text of the terminal toolkit (captions, choices, prompts), looked up in the
// updater's string table with its English wording as the key. The host binds the text domain;
// string extraction finds the texts by the keyword Tr.
#pragma once

#include <libintl.h>

#include <string>

#include "support/text_domain.h"

namespace qvn::terminal {

inline std::string Tr(const char* english) { return dgettext(kTextDomain, english); }

}  // namespace qvn::terminal
