// SPDX-License-Identifier: MIT
// Prints a text document as the text view shows it: laid out at the view's width, then placed on
// the pages by the horizontal pagination mode. Fit scales the content to the page width; auto
// keeps its size and continues content wider than the page on further pages to the right. Every
// page carries the heading above the content and its number ("1 / 2") below it.
#pragma once

#include "platform/qt/print_heading.h"

class QPrinter;
class QTextDocument;

namespace qvn::qt {

struct PrintLayout {
  double scale = 1.0;  // content units to page units
  int columns = 1;     // pages side by side for one band of content
};

PrintLayout LayoutForPrint(double contentWidth, double pageWidth, int horizontalPagination);

struct PrintOutcome {
  PrintLayout layout;
  int pages = 0;
};

// Every page keeps at least this margin on each side, whatever the printer or dialog chose.
inline constexpr double kMinPageMarginMm = 15.0;

// Names the document (a PDF's Title, a print queue's job) and widens its page margins to the
// minimum.
void PreparePrinter(QPrinter& printer, const QString& title);

// viewWidth: the width the text is laid out at, in the logical pixels of screenDpi.
PrintOutcome PrintText(const QTextDocument& document, double viewWidth, double screenDpi,
                       QPrinter& printer, int horizontalPagination, const PrintHeading& heading);

// The footer of page (from 1) of pages.
QString PageNumberText(int page, int pages);

}  // namespace qvn::qt
