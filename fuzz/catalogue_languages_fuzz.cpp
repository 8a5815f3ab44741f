// SPDX-License-Identifier: MIT
// The language list of the environment (LANGUAGE, or the locale's name): whatever it holds, only
// entries that are language tags with a regular catalogue are kept, and each of them names a plain
// folder of the bundle's locale folder.
#include <map>
#include <string>

#include "fuzz/fuzz_target.h"
#include "machine/catalogue_languages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using qvn::machine::CatalogueKind;
  const std::map<std::string, CatalogueKind> catalogues{{"de", CatalogueKind::kRegular},
                                                        {"fr_FR.utf8", CatalogueKind::kRegular},
                                                        {"es", CatalogueKind::kOther}};
  for (const auto& tag : qvn::machine::UsableLanguages(qvn::fuzz::AsText(data, size), catalogues)) {
    FUZZ_CHECK(qvn::machine::IsLanguageTag(tag));
    FUZZ_CHECK(tag.find('/') == std::string::npos && tag.find(':') == std::string::npos);
    FUZZ_CHECK(tag.front() != '.');
  }
  return 0;
}
