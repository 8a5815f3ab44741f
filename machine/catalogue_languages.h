// SPDX-License-Identifier: MIT
// Which of the languages that the environment asks for may name one of the bundle's string
// tables. The choice is made before gettext sees the list, so that gettext never opens a catalogue
// outside the bundle (a tag is a plain folder name) and never one that is not a regular file (a
// FIFO there would hold its open).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qvn::machine {

// What a folder of the bundle's locale folder holds as the catalogue.
enum class CatalogueKind { kRegular, kOther };

// True for a language tag: letters, digits, '_', '-', '@' and '.', and not starting with '.'.
bool IsLanguageTag(std::string_view tag);

// The folder names under which gettext looks for the catalogue of tag
// (language[_territory][.codeset][@modifier]): tag itself and every form of it less its territory,
// its codeset (or with the codeset normalized) and its modifier.
std::vector<std::string> CatalogueNames(std::string_view tag);

// The entries of a colon-separated language list that are used, in order: each is a language tag,
// one of its names is a regular catalogue, and no catalogue of its language (the part before any
// '_', '.' or '@') is something else. Anything else is skipped, as an unknown language is.
// catalogues: the bundle's catalogues by folder name; a name not in it has none.
std::vector<std::string> UsableLanguages(std::string_view list,
                                         const std::map<std::string, CatalogueKind>& catalogues);

}  // namespace qvn::machine
