// SPDX-License-Identifier: MIT
// What the application bundle holds for the host: its information table
// (Contents/bundle-info.json), its resources (Contents/Resources/<base>.<type>) and its string
// tables (gettext catalogues under Contents/Resources/locale).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "posix/beneath.h"
#include "support/bundle_info.h"

namespace qvn::machine {

// The plain table as the file holds it: no file, or a file that is not a JSON object, gives no
// table; a missing key, or one whose value is not a text, gives a missing entry.
std::optional<BundleInfoTable> ReadBundleInfo(const posix::Root& root,
                                              const std::filesystem::path& bundle);

std::optional<std::string> FindResource(const std::filesystem::path& bundle,
                                        const std::string& baseName, const std::string& type);

// Binds the bundle's string tables for the locale of the environment (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG); texts come out in UTF-8. Only languages that UsableLanguages keeps are left
// in LANGUAGE for gettext (catalogue_languages.h).
void BindStringTables(const std::filesystem::path& bundle);
// The translation of key, or key itself; the empty key gives the empty text.
std::string LookUpString(const std::string& key);

}  // namespace qvn::machine
