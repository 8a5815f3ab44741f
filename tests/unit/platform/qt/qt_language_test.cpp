// SPDX-License-Identifier: MIT
// Qt's own texts follow the updater's language: qtbase's catalogue is loaded for the language of
// the updater's catalogue in use, and the print dialog speaks it.
#include <gtest/gtest.h>
#include <libintl.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTranslator>

#include "platform/qt/qt_translations.h"
#include "support/text_domain.h"
#include "tests/unit/platform/qt/qt_test_support.h"

extern "C" int _nl_msg_cat_cntr;  // the C library's signal that the language has changed

namespace qvn::qt::testing {
namespace {

TEST(QtLanguageTest, TheCatalogueHeaderNamesItsLanguage) {
  const struct {
    const char* header;
    const char* language;
  } cases[] = {
      {"Project-Id-Version: qvn-updater\nLanguage: de\nMIME-Version: 1.0\n", "de"},
      {"Language: pt_BR\n", "pt_BR"},
      {"Language-Team: German\nLanguage:\n", ""},
      {"Project-Id-Version: qvn-updater\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CatalogueLanguage(c.header), c.language) << c.header;
}

// The updater's catalogues of the built bundle, looked up in language while the object lives.
class Language {
 public:
  explicit Language(const char* language) {
    bindtextdomain(kTextDomain, QVN_BUNDLE_LOCALE_DIR);
    bind_textdomain_codeset(kTextDomain, "UTF-8");
    setenv("LANGUAGE", language, 1);
    ++_nl_msg_cat_cntr;
  }
  ~Language() {
    unsetenv("LANGUAGE");
    ++_nl_msg_cat_cntr;
  }
};

TEST(QtLanguageTest, ThePrintDialogSpeaksTheUpdatersLanguage) {
  const struct {
    const char* language;
    const char* title;
  } cases[] = {{"de", "Drucken"}, {"fr", "Imprimer"}, {"ja", "印刷"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    Language language(c.language);
    QTranslator* translator = LoadQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr);
    QPrinter printer;
    QPrintDialog dialog(&printer);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title));
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}

TEST(QtLanguageTest, InEnglishNoQtCatalogueIsLoaded) {
  EXPECT_EQ(TextsLanguage(), "");
  EXPECT_EQ(LoadQtTranslations(*QCoreApplication::instance()), nullptr);
}

}  // namespace
}  // namespace qvn::qt::testing
