// SPDX-License-Identifier: MIT
#include "machine/bundle_resources.h"

#include <libintl.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>

#include "machine/bundle_layout.h"
#include "machine/catalogue_languages.h"
#include "machine/state_json.h"
#include "posix/file_text.h"
#include "support/text_domain.h"

namespace qvn::machine {
namespace {

std::optional<std::string> TextEntry(const Json& table, const char* key) {
  const auto found = table.find(key);
  if (found == table.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// The bundle's catalogues by folder name: a regular file, or something else (a FIFO, a folder).
std::map<std::string, CatalogueKind> BundleCatalogues(const std::filesystem::path& locale) {
  std::map<std::string, CatalogueKind> catalogues;
  const std::string file = std::string(kTextDomain) + ".mo";
  std::error_code failure;
  for (std::filesystem::directory_iterator entry(locale, failure), end; !failure && entry != end;
       entry.increment(failure)) {
    struct stat info {};
    const auto catalogue = entry->path() / "LC_MESSAGES" / file;
    if (::stat(catalogue.c_str(), &info) == 0)
      catalogues[entry->path().filename().string()] =
          S_ISREG(info.st_mode) ? CatalogueKind::kRegular : CatalogueKind::kOther;
  }
  return catalogues;
}

// gettext takes its languages from LANGUAGE, or from the locale's name without it, unless the
// locale is "C". Only the usable ones are left there for it; with none, "C" gives the untranslated
// texts.
void ChooseCatalogues(const std::filesystem::path& locale) {
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  if (messages == nullptr || std::strcmp(messages, "C") == 0) return;
  const char* language = std::getenv("LANGUAGE");
  const std::string asked = language != nullptr && *language != '\0' ? language : messages;
  std::string usable;
  for (const auto& tag : UsableLanguages(asked, BundleCatalogues(locale)))
    usable += (usable.empty() ? "" : ":") + tag;
  ::setenv("LANGUAGE", usable.empty() ? "C" : usable.c_str(), 1);
}

}  // namespace

std::optional<BundleInfoTable> ReadBundleInfo(const posix::Root& root,
                                              const std::filesystem::path& bundle) {
  // The table is optional: one that cannot be read or parsed is taken as none, as a missing one.
  const auto text = posix::ReadFileText(root, BundleInfoFile(bundle));
  if (!text || !*text) return std::nullopt;
  const auto table = ParseStateJson(**text);
  if (!table || !table->is_object()) return std::nullopt;
  return BundleInfoTable{TextEntry(*table, "name"),      TextEntry(*table, "displayName"),
                         TextEntry(*table, "version"),   TextEntry(*table, "icon"),
                         TextEntry(*table, "copyright"), TextEntry(*table, "supportSite")};
}

std::optional<std::string> FindResource(const std::filesystem::path& bundle,
                                        const std::string& baseName, const std::string& type) {
  const auto path = BundleResources(bundle) / (baseName + "." + type);
  std::error_code failure;
  if (!std::filesystem::exists(path, failure)) return std::nullopt;
  return path.string();
}

void BindStringTables(const std::filesystem::path& bundle) {
  std::setlocale(LC_ALL, "");
  // Numbers are formatted the same way in every language.
  std::setlocale(LC_NUMERIC, "C");
  const auto folder = BundleStringTables(bundle);
  ChooseCatalogues(folder);
  bindtextdomain(kTextDomain, folder.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
}

std::string LookUpString(const std::string& key) {
  // gettext answers the catalogue's header for the empty key.
  if (key.empty()) return key;
  return dgettext(kTextDomain, key.c_str());
}

}  // namespace qvn::machine
