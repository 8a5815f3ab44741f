// SPDX-License-Identifier: MIT
// Printing is a module of its own (kPrintModuleName, beside the Qt toolkit's module) that the
// toolkit loads the first time the person prints, so that a launch that never prints never loads
// Qt Print Support.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/qt/print_heading.h"

class QDialog;
class QTextDocument;
class QWidget;

namespace qvn::qt {

inline constexpr const char* kPrintModuleName = "libqvn-print-qt.so";
inline constexpr const char* kPrintSymbol = "QvnPrintDocument";

struct PrintJob {
  const QTextDocument* document = nullptr;
  double viewWidth = 0;   // the width the text is laid out at, in the logical pixels of screenDpi
  double screenDpi = 96;  // of the view
  int horizontalPagination = 0;
  QString title;  // the document's name
  PrintHeading heading;
  std::optional<QString> pdfFile;  // print to this PDF file without a dialog
  QWidget* dialogParent = nullptr;
  std::function<void(QDialog&)> whenDialogShown;  // may dismiss it (an automated run)
};

struct PrintJobOutcome {
  bool cancelled = true;  // at the dialog
  int pages = 0;          // printed; none when the output could not be opened
  QString output;         // the file or printer it went to
};

}  // namespace qvn::qt

extern "C" void QvnPrintDocument(const qvn::qt::PrintJob* job, qvn::qt::PrintJobOutcome* outcome);

using PrintDocumentFunction = decltype(&QvnPrintDocument);
