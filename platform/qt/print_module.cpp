// SPDX-License-Identifier: MIT
// The print module's one entry point: the print dialog (or the PDF file of an automated run),
// then the document printed with its heading.
#include "platform/qt/print_module.h"

#include <QPrintDialog>
#include <QPrinter>

#include "platform/qt/text_printer.h"

extern "C" __attribute__((visibility("default"))) void QvnPrintDocument(
    const qvn::qt::PrintJob* job, qvn::qt::PrintJobOutcome* outcome) {
  using namespace qvn::qt;
  QPrinter printer(QPrinter::HighResolution);
  PreparePrinter(printer, job->title);
  if (job->pdfFile) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*job->pdfFile);
  } else {
    QPrintDialog dialog(&printer, job->dialogParent);
    if (job->whenDialogShown) job->whenDialogShown(dialog);
    if (dialog.exec() != QDialog::Accepted) return;
  }
  // The output format or the dialog may have changed the page layout.
  PreparePrinter(printer, job->title);
  outcome->cancelled = false;
  outcome->output =
      printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
  outcome->pages = PrintText(*job->document, job->viewWidth, job->screenDpi, printer,
                             job->horizontalPagination, job->heading)
                       .pages;
}
