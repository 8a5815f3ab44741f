// Qt's own texts (the print dialog, the text view's context menu) in the language the updater's
// string tables answer in, from Qt's translations (qtbase_LANG.qm in Qt's translations folder).
#pragma once

#include <string>

class QCoreApplication;

namespace qvn::qt {

// The "Language:" of a catalogue's header ("de"); empty when there is none.
std::string CatalogueLanguage(const std::string& header);

// Installs qtbase's catalogue for the language of the updater's catalogue in use, if Qt has one;
// with no catalogue in use (English) nothing is loaded.
void LoadQtTranslations(QCoreApplication& application);

}  // namespace qvn::qt
