// SPDX-License-Identifier: MIT
#include "platform/qt/qt_translations.h"

#include <libintl.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "support/text_domain.h"

namespace qvn::qt {

// Takes the field only at the start of a line, so "Language-Team: x" is passed over; in "Language:
// de" the 9 characters of the field match, the blank is skipped and "de" is left.
std::string CatalogueLanguage(const std::string& header) {
  static constexpr std::string_view kField = "Language:";
  std::size_t line = 0;
  while (line < header.size()) {
    std::size_t end = header.find('\n', line);
    // A last line without a line feed ends with the header; left at npos, end + 1 would wrap to 0
    // and the scan would start over.
    if (end == std::string::npos) end = header.size();
    const std::string_view text = std::string_view(header).substr(line, end - line);
    if (text.starts_with(kField)) {
      const std::size_t first = text.find_first_not_of(' ', kField.size());
      return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
    }
    line = end + 1;
  }
  return {};
}

std::string TextsLanguage() {
  // gettext answers the header of the catalogue it found for the empty key, and the key itself
  // when it found none.
  static constexpr const char* kHeaderKey = "";
  const char* header = dgettext(kTextDomain, kHeaderKey);
  return header[0] == '\0' ? std::string() : CatalogueLanguage(header);
}

QLocale TextsLocale() {
  const std::string language = TextsLanguage();
  return language.empty() ? QLocale::system() : QLocale(QString::fromStdString(language));
}

QTranslator* LoadQtTranslations(QCoreApplication& application) {
  const std::string language = TextsLanguage();
  if (language.empty()) return nullptr;
  auto* translator = new QTranslator(&application);
  // For "de_AT" QTranslator looks for qtbase_de_AT first, then shortens the name at the underscore
  // to qtbase_de.
  if (translator->load(QString::fromStdString("qtbase_" + language),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator))
    return translator;
  // The application is already its parent, so an unused translator would otherwise stay until the
  // application ends.
  delete translator;
  return nullptr;
}

}  // namespace qvn::qt
