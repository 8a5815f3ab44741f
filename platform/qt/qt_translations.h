// SPDX-License-Identifier: MIT
// Qt's own texts (the print dialog, the text view's context menu) in the language the updater's
// string tables answer in, from Qt's translations (qtbase_LANG.qm in Qt's translations folder).
#pragma once

#include <QLocale>
#include <string>

class QCoreApplication;
class QTranslator;

namespace qvn::qt {

// The "Language:" of a catalogue's header ("de"); empty when there is none.
std::string CatalogueLanguage(const std::string& header);

// The language of the updater's catalogue in use ("de"); empty when none is (English).
std::string TextsLanguage();

// Dates and numbers as the updater's texts' language writes them; the system's locale in English.
QLocale TextsLocale();

// Installs qtbase's catalogue for the language of the updater's catalogue in use, if Qt has one,
// and answers it (owned by the application); with no catalogue in use nothing is loaded.
QTranslator* LoadQtTranslations(QCoreApplication& application);

}  // namespace qvn::qt
