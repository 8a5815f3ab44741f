// SPDX-License-Identifier: MIT
// The flasher's screen speaks the person's language: its texts are looked up in the string tables
// of the bundle whose flasher is staged (the flasher is one of that bundle's resources, and the
// bundle's catalogues hold the flasher's texts beside the updater's). English is the key, as in
// the updater; string extraction finds the texts by the keyword Tr.
#pragma once

#include <libintl.h>

#include <filesystem>
#include <string>

#include "support/text_domain.h"

namespace qvn::tools {

inline std::string Tr(const char* english) { return dgettext(kTextDomain, english); }

// The bundle that holds the staged flasher, firmware (BUNDLE/Contents/Resources/FLASHER); without
// one (empty), the bundle beside qvn-machine, which `qvn-machine run` starts by default.
std::filesystem::path FlasherBundle(const std::string& firmware);

// Looks the flasher's texts up in that bundle's string tables, in the language of the
// environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
void BindFlashTexts(const std::string& firmware);

}  // namespace qvn::tools
