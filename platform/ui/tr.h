// SPDX-License-Identifier: MIT
// Tr(): a user text of the Qt toolkit (titles of the window, its controls, menus and buttons),
// looked up in the updater's string table with its English wording as the key. The host binds the
// text domain; string extraction finds the texts by the keyword Tr.
#pragma once

#include <libintl.h>

#include <QString>

#include "support/text_domain.h"

namespace qvn::qt {

inline QString Tr(const char* english) { return QString::fromUtf8(dgettext(kTextDomain, english)); }

}  // namespace qvn::qt
