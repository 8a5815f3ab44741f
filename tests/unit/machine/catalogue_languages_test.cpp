// SPDX-License-Identifier: MIT
#include "machine/catalogue_languages.h"

#include <gtest/gtest.h>

namespace qvn::machine {
namespace {

TEST(CatalogueLanguagesTest, OnlyTagsWithRegularCataloguesOfSafeLanguagesAreLeft) {
  const std::map<std::string, CatalogueKind> catalogues{
      {"de", CatalogueKind::kRegular},
      {"fr", CatalogueKind::kRegular},
      {"ja_JP", CatalogueKind::kRegular},
      {"es", CatalogueKind::kOther},
      {"it_IT.utf8", CatalogueKind::kRegular},
      {"it", CatalogueKind::kOther},
      // Catalogues named like hidden or relative paths: a tag never picks them.
      {".de", CatalogueKind::kRegular},
      {".", CatalogueKind::kRegular},
      {"..", CatalogueKind::kRegular}};
  const struct {
    const char* list;
    std::vector<std::string> usable;
  } kCases[] = {
      {"de", {"de"}},
      {"fr:de", {"fr", "de"}},
      {"de_DE.UTF-8", {"de_DE.UTF-8"}},  // gettext finds "de" among its forms
      {"de_AT@euro:fr", {"de_AT@euro", "fr"}},
      {"ja_JP.eucJP", {"ja_JP.eucJP"}},
      {"ja", {}},  // only ja_JP is there
      {"xx", {}},  // an unknown language
      {"es", {}},  // its catalogue is a FIFO or a folder
      {"es_MX:de", {"de"}},
      {"it_IT.UTF-8", {}},  // a regular one, but another of its language is not
      {"../../x/evil", {}},
      {"../../x/evil:de", {"de"}},
      {"de/../../x", {}},
      {".", {}},
      {"..", {}},
      {".de", {}},
      {".de:fr", {"fr"}},
      {"de fr", {}},
      {"", {}},
      {"::de::", {"de"}},
  };
  for (const auto& c : kCases) EXPECT_EQ(UsableLanguages(c.list, catalogues), c.usable) << c.list;
}

TEST(CatalogueLanguagesTest, TheFormsGettextTriesForATag) {
  EXPECT_EQ(CatalogueNames("de"), std::vector<std::string>{"de"});
  const auto names = CatalogueNames("de_DE.UTF-8@euro");
  for (const char* name : {"de_DE.UTF-8@euro", "de_DE.utf8@euro", "de_DE.UTF-8", "de_DE@euro",
                           "de_DE", "de.utf8", "de@euro", "de"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  const auto digits = CatalogueNames("pl_PL.8859-2");
  EXPECT_NE(std::find(digits.begin(), digits.end(), "pl_PL.iso88592"), digits.end());
}

}  // namespace
}  // namespace qvn::machine
