// Printing the instructions: how the content is placed on the pages in each pagination mode,
// and printing to a PDF file without a dialog.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/qt/qt_interface.h"
#include "platform/qt/text_printer.h"
#include "tests/unit/qt/qt_test_support.h"

namespace qvn::qt::testing {
namespace {

// Checks the print layout at three levels: the bare arithmetic of LayoutForPrint, a wide document
// sent through PrintText to a PDF printer, and the Print call of the instructions view with a file
// set in its options. The PDFs are read back as raw bytes and their page objects counted, so the
// reported page numbers are held against what was really written.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The word boundary keeps the page tree's own "/Type /Pages" entry out of the count.
int PdfPages(const std::filesystem::path& path) {
  const std::string pdf = ReadFile(path);
  const std::regex page(R"(/Type\s*/Page\b)");
  return static_cast<int>(
      std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

TEST(QtPrintTest, PaginationModesPlaceTheContentOnThePage) {
  // Fit takes page over content as the scale, 500 / 1000 = 0.5, and stays at one column. Auto
  // keeps scale 1 and rounds the columns up: 1001 over 500 needs 3, exactly 500 needs 1. Zero
  // content gets scale 1, where the division would have no finite result.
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
    // The printer measures in its own pixels, so the width is converted to the 96 per inch used
    // for the view: 6000 pixels at 1200 per inch become 480.
    const double pageWidthAt96 =
        printer.pageRect(QPrinter::DevicePixel).width() * 96.0 / printer.logicalDpiX();
    QTextDocument document;
    QString text;
    for (int i = 0; i < 40; ++i) text += "A line of the instructions that is long enough to wrap. ";
    document.setPlainText(text);
    return PrintText(document, 2 * pageWidthAt96, 96.0, printer, mode);
  }
  ToolkitRig rig;
};

TEST_F(PdfPrint, FitScalesTheViewToThePageWidthAutoAddsPagesToTheRight) {
  const PrintOutcome fit = PrintWide(kFitPagination, rig.dir / "fit.pdf");
  const PrintOutcome automatic = PrintWide(kAutoPagination, rig.dir / "auto.pdf");

  // A tolerance is used because the width has been through a conversion between resolutions.
  EXPECT_NEAR(fit.layout.scale, 0.5, 1e-6);
  EXPECT_EQ(fit.layout.columns, 1);
  EXPECT_EQ(automatic.layout.columns, 2);
  // With two columns, each stretch of text down the document takes a pair of pages, so the total
  // is even.
  EXPECT_EQ(automatic.pages % 2, 0);
  EXPECT_GT(automatic.pages, fit.pages);
  EXPECT_EQ(PdfPages(rig.dir / "fit.pdf"), fit.pages);
  EXPECT_EQ(PdfPages(rig.dir / "auto.pdf"), automatic.pages);
}

TEST(QtPrintInstructionsTest, PrintToFileWritesThePdfWithoutADialogAndRecordsTheMode) {
  QtOptions options;
  // This first rig only lends its folder: the options must hold the output path before the rig
  // under test is built from them.
  ToolkitRig probe;
  options.printTo = probe.dir / "instructions.pdf";
  ToolkitRig rig({}, options);
  rig.LoadInterface();
  const InterfaceRefs refs = rig.refs;
  refs.instructions->SetString("To update the QVN firmware:\n\n1. Quit all other applications.\n");
  // The mode is set before printing, and the event checked at the end must report the same one.
  rig.recorded->SetSharedPrintInfo(PrintInfo{kFitPagination});

  refs.instructions->Print(nullptr);

  ASSERT_TRUE(std::filesystem::exists(*options.printTo));
  EXPECT_EQ(ReadFile(*options.printTo).substr(0, 5), "%PDF-");
  EXPECT_EQ(PdfPages(*options.printTo), 1);
  // The print event must be the last one recorded, so nothing may be logged after it.
  EXPECT_EQ(rig.Events().back(),
            (nlohmann::json{{"ev", "print"}, {"horizontal_pagination", kFitPagination}}));
}

}  // namespace
}  // namespace qvn::qt::testing
