// SPDX-License-Identifier: MIT
#include "platform/qt/text_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gui_toolkit.h"

namespace qvn::qt {
namespace {

constexpr double kTitlePoints = 13;
constexpr double kSmallPoints = 9;
constexpr double kGapLines = 0.8;  // between the heading (or footer) and the content, in lines

QFont PrintFont(double points, bool bold) {
  QFont font;
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// The heading: the title, then one line per field with the captions in a column of their own,
// then a rule. Answers the height it takes (and draws it when painter is given).
double Heading(const PrintHeading& heading, QPaintDevice& device, double width, QPainter* painter) {
  if (heading.title.isEmpty() && heading.fields.isEmpty()) return 0;
  const QFont titleFont = PrintFont(kTitlePoints, true), fieldFont = PrintFont(kSmallPoints, false);
  const QFontMetricsF title(titleFont, &device), field(fieldFont, &device);
  double captions = 0;
  for (const auto& [caption, value] : heading.fields)
    captions = std::max(captions, field.horizontalAdvance(caption));
  const double gap = field.horizontalAdvance(QStringLiteral("  "));
  double y = 0;
  if (painter != nullptr) {
    painter->setFont(titleFont);
    painter->drawText(QRectF(0, y, width, title.height()), Qt::AlignLeft, heading.title);
  }
  y += title.lineSpacing();
  for (const auto& [caption, value] : heading.fields) {
    if (painter != nullptr) {
      painter->setFont(fieldFont);
      painter->drawText(QRectF(0, y, captions, field.height()), Qt::AlignLeft, caption);
      painter->drawText(QRectF(captions + gap, y, width - captions - gap, field.height()),
                        Qt::AlignLeft, value);
    }
    y += field.lineSpacing();
  }
  y += field.lineSpacing() * kGapLines / 2;
  if (painter != nullptr) painter->drawLine(QPointF(0, y), QPointF(width, y));
  return y + field.lineSpacing() * kGapLines / 2;
}

double FooterHeight(QPaintDevice& device) {
  const QFontMetricsF field(PrintFont(kSmallPoints, false), &device);
  return field.height() + field.lineSpacing() * kGapLines;
}

void DrawFooter(QPainter& painter, const QRectF& page, int number, int pages) {
  painter.setFont(PrintFont(kSmallPoints, false));
  painter.drawText(page, Qt::AlignHCenter | Qt::AlignBottom, PageNumberText(number, pages));
}

}  // namespace

QString PageNumberText(int page, int pages) {
  return QStringLiteral("%1 / %2").arg(page).arg(pages);
}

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
                       QPrinter& printer, int horizontalPagination, const PrintHeading& heading) {
  // The copy is laid out with the printer's own font metrics, at the view's width in printer
  // pixels, so that lines break where they break on screen.
  std::unique_ptr<QTextDocument> copy(document.clone());
  copy->documentLayout()->setPaintDevice(&printer);
  const double width = viewWidth * printer.logicalDpiX() / screenDpi;
  const QRectF paper = printer.pageRect(QPrinter::DevicePixel);
  const QRectF frame(QPointF(0, 0), paper.size());  // the painter's origin is the printable area's
  const double top = Heading(heading, printer, frame.width(), nullptr);
  const QRectF page(0, top, frame.width(), frame.height() - top - FooterHeight(printer));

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
  const int pages = bands * outcome.layout.columns;
  for (int row = 0; row < bands; ++row) {
    for (int column = 0; column < outcome.layout.columns; ++column) {
      if (outcome.pages++ > 0) printer.newPage();
      Heading(heading, printer, frame.width(), &painter);
      DrawFooter(painter, frame, outcome.pages, pages);
      const QRectF clip(column * band.width(), row * band.height(), band.width(), band.height());
      painter.save();
      painter.translate(page.topLeft());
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
