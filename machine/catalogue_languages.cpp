// SPDX-License-Identifier: MIT
#include "machine/catalogue_languages.h"

#include <algorithm>
#include <set>

namespace qvn::machine {
namespace {

// Fixed ASCII ranges keep the answer independent of the process's locale, unlike isalnum.
bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The language part of a tag: what comes before its territory, codeset or modifier.
std::string_view LanguageOf(std::string_view tag) {
  // "de_AT.UTF-8@euro" gives "de"; without a mark the whole tag is the language. A hyphen is no
  // mark, so "zh-Hans" stays whole.
  return tag.substr(0, tag.find_first_of("_.@"));
}

// The codeset as gettext normalizes it: letters and digits only, in lower case, "iso" before a
// codeset of digits alone ("UTF-8" is "utf8", "8859-1" is "iso88591").
std::string NormalizedCodeset(std::string_view codeset) {
  std::string normal;
  bool onlyDigits = true;
  for (const char c : codeset) {
    if (!IsAsciiLetterOrDigit(c)) continue;
    onlyDigits = onlyDigits && c >= '0' && c <= '9';
    normal.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  // A codeset with no letter or digit at all also counts as digits alone and gives just "iso".
  return onlyDigits ? "iso" + normal : normal;
}

// The part of text from the mark on (mark included) up to the next of ends, or "" without mark.
std::string_view Part(std::string_view text, char mark, std::string_view ends) {
  const std::size_t start = text.find(mark);
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_first_of(ends, start + 1);
  return text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
}

std::vector<std::string_view> Entries(std::string_view list) {
  std::vector<std::string_view> entries;
  // Empty entries are dropped: "de::fr:" gives "de" and "fr". The views point into list, which
  // must outlive them.
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    if (end > start) entries.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

}  // namespace

bool IsLanguageTag(std::string_view tag) {
  // With no slash allowed and no leading dot, a tag cannot be "..", nor a path leading out of the
  // catalogue folder.
  if (tag.empty() || tag.front() == '.') return false;
  return std::all_of(tag.begin(), tag.end(), [](char c) {
    return IsAsciiLetterOrDigit(c) || c == '_' || c == '-' || c == '@' || c == '.';
  });
}

std::vector<std::string> CatalogueNames(std::string_view tag) {
  // The modifier is cut off before the codeset is sought, so a dot inside it is not taken for the
  // codeset's mark.
  const std::string_view modifier = Part(tag, '@', "");
  const std::string_view codeset = Part(tag.substr(0, tag.size() - modifier.size()), '.', "@");
  const std::string_view territory = Part(tag, '_', ".@");
  const std::string language(LanguageOf(tag));
  const std::string normal = codeset.empty() ? "" : "." + NormalizedCodeset(codeset.substr(1));
  // From most to least specific: "de_AT.UTF-8" gives itself, "de_AT.utf8", "de_AT", "de.UTF-8",
  // "de.utf8" and "de". Missing parts make equal names, which are added once, so "de" gives only
  // "de".
  std::vector<std::string> names{std::string(tag)};
  for (const std::string_view t : {territory, std::string_view()})
    for (const std::string_view c : {codeset, std::string_view(normal), std::string_view()})
      for (const std::string_view m : {modifier, std::string_view()}) {
        std::string name = language + std::string(t) + std::string(c) + std::string(m);
        if (std::find(names.begin(), names.end(), name) == names.end())
          names.push_back(std::move(name));
      }
  return names;
}

std::vector<std::string> UsableLanguages(std::string_view list,
                                         const std::map<std::string, CatalogueKind>& catalogues) {
  // One catalogue that is no regular file rules out its whole language: a FIFO under "de_AT" drops
  // "de" and "de_DE" too, as gettext tries the fallback names on its own. The views point at the
  // map's keys.
  std::set<std::string_view> unsafeLanguages;
  for (const auto& [name, kind] : catalogues)
    if (kind == CatalogueKind::kOther) unsafeLanguages.insert(LanguageOf(name));
  std::vector<std::string> usable;
  for (const std::string_view entry : Entries(list)) {
    if (!IsLanguageTag(entry) || unsafeLanguages.count(LanguageOf(entry)) != 0) continue;
    const auto names = CatalogueNames(entry);
    const bool found = std::any_of(names.begin(), names.end(), [&catalogues](const std::string& n) {
      const auto catalogue = catalogues.find(n);
      return catalogue != catalogues.end() && catalogue->second == CatalogueKind::kRegular;
    });
    // The entry is kept as asked, not as the catalogue name found, and in the order of the list,
    // which is the order of preference.
    if (found) usable.emplace_back(entry);
  }
  return usable;
}

}  // namespace qvn::machine
