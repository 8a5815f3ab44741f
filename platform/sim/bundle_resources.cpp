/*
 * Reads a bundle's descriptive fields, finds its resource files and looks up its translated
 * strings through gettext. BindStringTables has to run before LookUpString, since it selects the
 * locale and points the text domain at the bundle's catalogues.
 */
#include "platform/sim/bundle_resources.h"

#include <libintl.h>

#include <clocale>

#include "platform/sim/file_text.h"
#include "platform/sim/state_json.h"
#include "platform/text_domain.h"

namespace qvn::sim {
namespace {

// A missing key or a value that is not a string gives nullopt, so one bad entry leaves the others
// usable.
std::optional<std::string> TextEntry(const Json& table, const char* key) {
  const auto found = table.find(key);
  if (found == table.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

std::optional<BundleInfoTable> ReadBundleInfo(const std::filesystem::path& bundle) {
  const auto text = ReadFileText(bundle / "Contents" / "bundle-info.json");
  if (!text) return std::nullopt;
  std::string error;
  const auto table = ParseStateJson(*text, error);
  if (!table || !table->is_object()) return std::nullopt;
  return BundleInfoTable{TextEntry(*table, "name"),      TextEntry(*table, "displayName"),
                         TextEntry(*table, "version"),   TextEntry(*table, "icon"),
                         TextEntry(*table, "copyright"), TextEntry(*table, "supportSite")};
}

std::optional<std::string> FindResource(const std::filesystem::path& bundle,
                                        const std::string& baseName, const std::string& type) {
  const auto path = bundle / "Contents" / "Resources" / (baseName + "." + type);
  std::error_code failure;
  // A failed check counts as not found instead of throwing.
  if (!std::filesystem::exists(path, failure)) return std::nullopt;
  return path.string();
}

void BindStringTables(const std::filesystem::path& bundle) {
  // This must come first: LC_ALL covers LC_NUMERIC too and would undo the "C" setting.
  std::setlocale(LC_ALL, "");
  // Numbers are formatted the same way in every language.
  std::setlocale(LC_NUMERIC, "C");
  const auto folder = bundle / "Contents" / "Resources" / "locale";
  bindtextdomain(kTextDomain, folder.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
}

std::string LookUpString(const std::string& key) {
  // gettext answers the catalogue's header for the empty key.
  if (key.empty()) return key;
  // Without a translation dgettext answers the key itself, so the key doubles as the default text.
  return dgettext(kTextDomain, key.c_str());
}

}  // namespace qvn::sim
