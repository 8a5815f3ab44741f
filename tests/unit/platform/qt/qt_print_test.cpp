// SPDX-License-Identifier: MIT
// Printing the instructions: how the content is placed on the pages in each pagination mode,
// and printing to a PDF file without a dialog.
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>
#include <cctype>
#include <cstdio>

#include "platform/qt/qt_interface.h"
#include "platform/qt/text_printer.h"
#include "tests/support/test_files.h"
#include "tests/unit/platform/qt/qt_test_support.h"

namespace qvn::qt::testing {
namespace {

using ::qvn::testing::ReadFile;

// Checks how text is placed on printed pages and what reaches the PDF file. LayoutForPrint is
// tested with plain numbers first, then PrintText draws a document on a real QPrinter, and at last
// the loaded interface prints to the path in its options. PdfPages counts pages from the file's
// raw bytes, so the count PrintText reports has an independent check. The last test reads the file
// back through the command-line tools pdfinfo, pdftoppm and pdftotext. All files go into a
// ToolkitRig's temporary folder and vanish with the rig.
bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The page objects of a PDF: "/Type", blanks, "/Page" as a whole word (not "/Pages").
int PdfPages(const std::filesystem::path& path) {
  // Works on the raw bytes, so it finds only page objects that the file holds uncompressed.
  const std::string pdf = ReadFile(path);
  int pages = 0;
  for (std::size_t at = pdf.find("/Type"); at != std::string::npos; at = pdf.find("/Type", at)) {
    // Moves past this "/Type" first, or the next find would stop at the same place forever.
    at += 5;
    std::size_t next = at;
    while (next < pdf.size() && std::isspace(static_cast<unsigned char>(pdf[next]))) ++next;
    // compare accepts a start equal to the size, so a file ending in "/Type" is no error. "/Type
    // /Pages" is left out because the byte after "/Page" is "s", while "/Type/Page/Parent" counts
    // because "/" is no word byte.
    if (pdf.compare(next, 5, "/Page") == 0 &&
        (next + 5 == pdf.size() || !IsWordByte(pdf[next + 5])))
      ++pages;
  }
  return pages;
}

TEST(QtPrintTest, PaginationModesPlaceTheContentOnThePage) {
  // In auto mode the columns are the content width over the page width, rounded up: 1000 on 500
  // gives 2, 1001 gives 3, and exactly 500 stays at 1. A width of 0 must not be divided by, and
  // gives scale 1 and one column.
  struct Case {
    double content, page;
    int mode;
    double scale;
    int columns;
  } cases[] = {
      {1000, 500, kFitPagination, 0.5, 1},   // scaled down to the page width
      {250, 500, kFitPagination, 2.0, 1},    // and up
      {1000, 500, kAutoPagination, 1.0, 2},  // kept, continued on a second page to the right
      {1001, 500, kAutoPagination, 1.0, 3}, {500, 500, kAutoPagination, 1.0, 1},
      {0, 500, kFitPagination, 1.0, 1},  // nothing to place
  };
  for (const Case& c : cases) {
    const PrintLayout layout = LayoutForPrint(c.content, c.page, c.mode);
    EXPECT_DOUBLE_EQ(layout.scale, c.scale) << c.content << " on " << c.page;
    EXPECT_EQ(layout.columns, c.columns) << c.content << " on " << c.page;
  }
}

class PdfPrint : public ::testing::Test {
 protected:
  // A text laid out at twice the printable width of the page.
  PrintOutcome PrintWide(int mode, const std::filesystem::path& file) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
    // Turns device pixels into units of 1/96 inch, the resolution passed to PrintText below. At
    // 1200 dots per inch, a printable width of 9600 pixels is 8 inches, or 768 units.
    const double pageWidthAt96 =
        printer.pageRect(QPrinter::DevicePixel).width() * 96.0 / printer.logicalDpiX();
    QTextDocument document;
    QString text;
    for (int i = 0; i < 40; ++i) text += "A line of the instructions that is long enough to wrap. ";
    document.setPlainText(text);
    return PrintText(document, 2 * pageWidthAt96, 96.0, printer, mode, {});
  }
  ToolkitRig rig;
};

TEST_F(PdfPrint, FitScalesTheViewToThePageWidthAutoAddsPagesToTheRight) {
  const PrintOutcome fit = PrintWide(kFitPagination, rig.dir / "fit.pdf");
  const PrintOutcome automatic = PrintWide(kAutoPagination, rig.dir / "auto.pdf");

  // Content of twice the page width must halve to fit. The width went through a division, so the
  // scale is compared with a tolerance.
  EXPECT_NEAR(fit.layout.scale, 0.5, 1e-6);
  EXPECT_EQ(fit.layout.columns, 1);
  EXPECT_EQ(automatic.layout.columns, 2);
  // With two columns each row of the text takes two sheets, so the total is even.
  EXPECT_EQ(automatic.pages % 2, 0);
  EXPECT_GT(automatic.pages, fit.pages);
  EXPECT_EQ(PdfPages(rig.dir / "fit.pdf"), fit.pages);
  EXPECT_EQ(PdfPages(rig.dir / "auto.pdf"), automatic.pages);
}

TEST(QtPrintInstructionsTest, PrintToFileWritesThePdfWithoutADialogAndRecordsTheMode) {
  QtOptions options;
  // The options need a path before the real rig exists, so this first rig lends its folder. It is
  // declared earlier and so destroyed later, which keeps the PDF until the test ends.
  ToolkitRig probe;
  options.printTo = probe.dir / "instructions.pdf";
  ToolkitRig rig({}, options);
  rig.LoadInterface();
  const InterfaceRefs refs = rig.refs;
  refs.instructions->SetString("To update the QVN firmware:\n\n1. Quit all other applications.\n");
  rig.recorded->SetSharedPrintInfo(PrintInfo{kFitPagination});

  refs.instructions->Print(nullptr);

  ASSERT_TRUE(std::filesystem::exists(*options.printTo));
  EXPECT_EQ(ReadFile(*options.printTo).substr(0, 5), "%PDF-");
  EXPECT_EQ(PdfPages(*options.printTo), 1);
  // The print event must be the last one, and must carry the mode set above.
  EXPECT_EQ(rig.Events().back(),
            (nlohmann::json{{"ev", "print"}, {"horizontal_pagination", kFitPagination}}));
}

// What a command writes on its standard output.
std::string Output(const std::string& command) {
  std::string out;
  // A pipe that can't be opened gives an empty string, and the exit status is ignored. A tool that
  // fails therefore shows up as missing text in the caller's checks.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, got);
    pclose(pipe);
  }
  return out;
}

TEST(QtPrintInstructionsTest, ThePdfIsTitledWithTheAppsNameAndKeepsItsTextInsideTheMargins) {
  QtOptions options;
  ToolkitRig probe;
  options.printTo = probe.dir / "instructions.pdf";
  ToolkitRig rig({}, options);
  rig.LoadInterface();
  // Taken from the toolkit itself and not from rig.refs, so these calls don't go through the
  // recorder.
  const InterfaceRefs refs = rig.toolkit->interface().Refs();
  std::string text = "To update the QVN firmware:\n\n";
  for (int i = 0; i < 120; ++i)
    text += "Step " + std::to_string(i) +
            ": a line of the instructions long enough to wrap at the "
            "width of the view, so that the text reaches both sides and several pages.\n";
  refs.instructions->SetString(text);
  for (const int mode : {kFitPagination, kAutoPagination}) {
    SCOPED_TRACE(mode);
    rig.toolkit->SetSharedPrintInfo(PrintInfo{mode});
    refs.instructions->Print(nullptr);
    // Both modes print to this one path, so the second round reads the file that replaced the
    // first.
    const std::string pdf = *options.printTo;

    const std::string info = Output("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Title:           QVN Firmware Update\n"), std::string::npos) << info;

    // What a reader sees: each page rendered, nothing drawn within the margin of any edge.
    const auto stem = probe.dir / ("page-" + std::to_string(mode));
    Output("pdftoppm -r 36 -png '" + pdf + "' '" + stem.string() + "'");
    // At 36 dots per inch a millimetre is about 1.42 dots, and one dot is taken off for rounding.
    // A margin of 10 mm would give about 13.2, so ink could start at column 14.
    const double dotsPerMm = 36 / 25.4, margin = kMinPageMarginMm * dotsPerMm - 1;
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(probe.dir)) {
      // A prefix test: it passes over the PDF, the transcript and the pages rendered for the other
      // mode.
      if (entry.path().string().rfind(stem.string(), 0) != 0) continue;
      ++pages;
      const QImage page(QString::fromStdString(entry.path().string()));
      QRect inked;
      // Grows a rectangle around every pixel darker than near white; the threshold of 250 lets
      // faint shades pass as paper.
      for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
          if (qGray(page.pixel(x, y)) < 250) inked |= QRect(x, y, 1, 1);
      EXPECT_FALSE(inked.isEmpty());
      EXPECT_GE(inked.left(), margin) << entry.path();
      EXPECT_GE(inked.top(), margin) << entry.path();
      EXPECT_LE(inked.right(), page.width() - margin) << entry.path();
      EXPECT_LE(inked.bottom(), page.height() - margin) << entry.path();
    }
    EXPECT_GT(pages, 1);

    // The text is printed as it stands.
    std::string printed = Output("pdftotext -layout -nopgbrk '" + pdf + "' -");
    // Step 119 is the last one written, so finding it shows that the text was printed to its end.
    EXPECT_NE(printed.find("Step 119: a line of the instructions"), std::string::npos);
  }
}

}  // namespace
}  // namespace qvn::qt::testing
