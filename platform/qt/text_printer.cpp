#include "platform/qt/text_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gui_toolkit.h"

namespace qvn::qt {

PrintLayout LayoutForPrint(double contentWidth, double pageWidth, int horizontalPagination) {
  if (contentWidth <= 0 || pageWidth <= 0) return {};
  if (horizontalPagination == kFitPagination) return {pageWidth / contentWidth, 1};
  return {1.0, std::max(1, static_cast<int>(std::ceil(contentWidth / pageWidth - 1e-9)))};
}

void PreparePrinter(QPrinter& printer, const QString& title) {
  printer.setDocName(title);
  const QPageLayout layout = printer.pageLayout();
  const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
  const auto atLeast = [](double margin) { return std::max(margin, kMinPageMarginMm); };
  printer.setPageMargins(QMarginsF(atLeast(margins.left()), atLeast(margins.top()),
                                   atLeast(margins.right()), atLeast(margins.bottom())),
                         QPageLayout::Millimeter);
}

PrintOutcome PrintText(const QTextDocument& document, double viewWidth, double screenDpi,
                       QPrinter& printer, int horizontalPagination) {
  // The copy is laid out with the printer's own font metrics, at the view's width in printer
  // pixels, so that lines break where they break on screen.
  std::unique_ptr<QTextDocument> copy(document.clone());
  copy->documentLayout()->setPaintDevice(&printer);
  const double width = viewWidth * printer.logicalDpiX() / screenDpi;
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);

  PrintOutcome outcome;
  outcome.layout = LayoutForPrint(width, page.width(), horizontalPagination);
  const double scale = outcome.layout.scale;
  // Page size in content units; the layout moves a line that would straddle a page break onto
  // the next page.
  const QSizeF band(page.width() / scale, page.height() / scale);
  copy->setPageSize(QSizeF(width, band.height()));

  QPainter painter(&printer);
  if (!painter.isActive()) return outcome;
  const int bands = copy->pageCount();
  for (int row = 0; row < bands; ++row) {
    for (int column = 0; column < outcome.layout.columns; ++column) {
      if (outcome.pages++ > 0) printer.newPage();
      const QRectF clip(column * band.width(), row * band.height(), band.width(), band.height());
      painter.save();
      painter.scale(scale, scale);
      painter.translate(-clip.topLeft());
      // A paragraph that continues from the page before is drawn whole; the clip keeps its
      // earlier lines out of this page's top margin.
      painter.setClipRect(clip);
      copy->drawContents(&painter, clip);
      painter.restore();
    }
  }
  return outcome;
}

}  // namespace qvn::qt
