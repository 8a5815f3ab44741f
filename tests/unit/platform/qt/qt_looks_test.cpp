// SPDX-License-Identifier: MIT
// How the Qt toolkit looks around the system's texts: the application's icon in the alerts, the
// prompt and the about panel; addresses kept whole when a text wraps; buttons as wide as their
// titles; the about panel's texts clear of its edges.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "platform/qt/qt_interface.h"
#include "platform/ui/app_icon.h"
#include "platform/ui/button_width.h"
#include "platform/ui/unbroken_urls.h"
#include "tests/unit/platform/qt/qt_test_support.h"

namespace qvn::qt::testing {
namespace {

// An opaque colour of its own, so that finding it in a pixmap shows that the bundle's icon was
// used and not a standard one.
const QColor kIconColour(200, 30, 40);

// Gives the rig's bundle a solid-coloured icon, then loads the interface, which takes it up.
void LoadWithIcon(ToolkitRig& rig) {
  QImage image(128, 128, QImage::Format_ARGB32);
  image.fill(kIconColour);
  rig.host.bundlePath = (rig.dir / "Icon.bnd").string();
  const auto resources = rig.dir / "Icon.bnd" / "Contents" / "Resources";
  // Only the folders are made on disk; the PNG's bytes go into the host's file table below under
  // the same path.
  std::filesystem::create_directories(resources);
  const auto path = resources / "app-icon.png";
  QByteArray png;
  QBuffer buffer(&png);
  // A failed assertion returns from this helper alone, not from the test that called it, and the
  // interface is then left unloaded.
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "png"));
  rig.host.plainInfo->icon = "app-icon.png";
  // The toolkit reads the icon through the host.
  rig.host.files[path.string()].contents.assign(png.begin(), png.end());
  rig.LoadInterface();
}

// Looks at the centre pixel, at (64, 64) for a 128 by 128 pixmap. The icon is one solid colour, so
// scaling leaves the centre as it was, while the edges might be blended. A null pixmap has no
// pixel to read and is ruled out first.
bool ShowsIconColour(const QPixmap& pixmap) {
  if (pixmap.isNull()) return false;
  const QImage image = pixmap.toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2) == kIconColour;
}

TEST(QtIconTest, AlertsAndThePromptShowTheBundlesIconAndTheGenericOneWithoutIt) {
  for (const bool withIcon : {true, false}) {
    SCOPED_TRACE(withIcon ? "bundle with an icon" : "bundle without an icon");
    ToolkitRig rig;
    if (withIcon)
      LoadWithIcon(rig);
    else
      rig.LoadInterface();
    // The window icon belongs to the application and not to a rig, so the order of the rounds
    // matters: the one without an icon runs second and must not find the first one's icon still
    // set.
    EXPECT_EQ(QApplication::windowIcon().isNull(), !withIcon);
    for (const bool prompt : {false, true}) {
      QMessageBox::Icon standard = QMessageBox::NoIcon;
      bool custom = false;
      WhenMessageBoxShown([&](QMessageBox& box) {
        standard = box.icon();
        custom = ShowsIconColour(box.iconPixmap());
        return box.buttons().front();
      });
      if (prompt)
        rig.toolkit->PromptForRight("Type your password", "");
      else
        rig.toolkit->RunAlertPanel("Message", "", std::nullopt, std::nullopt, std::nullopt);
      EXPECT_EQ(custom, withIcon) << (prompt ? "prompt" : "alert");
      // QMessageBox reports NoIcon once it is given a pixmap of its own. NoIcon is also the
      // starting value here, so in the round with an icon it is the check on custom that shows the
      // handler ran.
      EXPECT_EQ(standard, withIcon ? QMessageBox::NoIcon : QMessageBox::Information);
    }
  }
}

// The bundle's PNG, as the host hands it to the toolkit.
void GiveBundleIcon(ToolkitRig& rig, const QByteArray& png) {
  // Unlike LoadWithIcon this takes bytes as they are, even cut short, and does not load the
  // interface; a caller that needs the window does so afterwards.
  rig.host.bundlePath = (rig.dir / "Icon.bnd").string();
  const auto path = rig.dir / "Icon.bnd" / "Contents" / "Resources" / "app-icon.png";
  std::filesystem::create_directories(path.parent_path());
  rig.host.plainInfo->icon = "app-icon.png";
  rig.host.files[path.string()].contents.assign(png.begin(), png.end());
}

QByteArray Png(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "png");
  return png;
}

// The icon is decoded when it is first used, and then answers every size, ratio and mode as an
// icon made of the decoded image does.
TEST(QtIconTest, TheBundlesIconAnswersAsAnIconOfItsImage) {
  // Wider than tall, with colour and opacity that change from pixel to pixel: red reaches 190,
  // green 189 and alpha 163. A wrong scale, a shifted position or lost transparency therefore
  // shows up in the comparison, which a solid square would hide.
  QImage image(96, 64, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixelColor(x, y, QColor(x * 2, y * 3, 120, 100 + y));
  ToolkitRig rig;
  GiveBundleIcon(rig, Png(image));
  // Loaded straight from the host, without an interface, and compared with an icon that Qt builds
  // from the same pixels.
  const QIcon loaded = LoadAppIcon(rig.host);
  const QIcon expected(QPixmap::fromImage(image));
  ASSERT_FALSE(loaded.isNull());
  for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
    EXPECT_EQ(loaded.availableSizes(mode), expected.availableSizes(mode)) << mode;
    // The sizes cover one smaller than the image, its exact size, one taller than wide, and one
    // larger than the image in both directions.
    for (const QSize size :
         {QSize(16, 16), QSize(64, 64), QSize(96, 64), QSize(32, 48), QSize(300, 300)}) {
      SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + " mode " +
                   std::to_string(mode));
      EXPECT_EQ(loaded.actualSize(size, mode), expected.actualSize(size, mode));
      // At ratio 2.0 a size of 32 by 48 asks for up to 64 by 96 pixels, so the ratio the pixmap
      // reports is compared along with its pixels.
      for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap got = loaded.pixmap(size, ratio, mode);
        const QPixmap want = expected.pixmap(size, ratio, mode);
        EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio()) << ratio;
        EXPECT_TRUE(got.toImage() == want.toImage()) << ratio;
      }
      QImage painted(size, QImage::Format_ARGB32_Premultiplied), wanted = painted;
      // A new QImage has undefined contents, and the icon need not cover the whole area. Without
      // the fill, the pixels around it would be compared as garbage.
      painted.fill(Qt::transparent);
      wanted.fill(Qt::transparent);
      {
        // The painters live in a block of their own so that both have finished before the images
        // are compared.
        QPainter onPainted(&painted), onWanted(&wanted);
        loaded.paint(&onPainted, QRect(QPoint(), size), Qt::AlignCenter, mode);
        expected.paint(&onWanted, QRect(QPoint(), size), Qt::AlignCenter, mode);
      }
      EXPECT_TRUE(painted == wanted) << "painted";
    }
  }
}

// A file that says its size but holds no image is no icon where it is shown: the alert falls back
// to the generic one.
TEST(QtIconTest, AnIconThatCannotBeDecodedLeavesTheGenericOne) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(kIconColour);
  ToolkitRig rig;
  // The signature takes 8 bytes and the header chunk 25, 33 in all, so 40 bytes keep the 32 by 32
  // size readable and stop 7 bytes into the next chunk.
  GiveBundleIcon(rig, Png(image).left(40));  // the signature and the header, not the data
  rig.LoadInterface();
  // Starts as NoIcon, which differs from the expected Information, so a handler that never runs
  // fails the test.
  QMessageBox::Icon standard = QMessageBox::NoIcon;
  WhenMessageBoxShown([&](QMessageBox& box) {
    standard = box.icon();
    return box.buttons().front();
  });
  rig.toolkit->RunAlertPanel("Message", "", std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(standard, QMessageBox::Information);
}

TEST(QtAboutPanelTest, ShowsIconNameVersionCopyrightAndSupportLinkClearOfItsEdges) {
  struct Case {
    const char* name;
    std::string displayName, copyright;
  } cases[] = {
      {"short texts", "QVN Firmware Update", "Copyright © 2024 Vorlix Inc."},
      {"long texts wrap inside the panel", "QVN-Firmware-Aktualisierungsprogramm für Corvallent",
       "Copyright © 2024 Vorlix Inc. Alle Rechte vorbehalten. Tous droits réservés. "
       "Todos los derechos reservados."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolkitRig rig;
    rig.host.localizedInfo->displayName = c.displayName;
    rig.host.plainInfo->copyright = c.copyright;
    rig.host.plainInfo->supportSite = "https://support.vorlix.example/";
    LoadWithIcon(rig);
    rig.toolkit->ShowAboutPanel();
    QDialog* panel = ShownAboutPanel();
    ASSERT_NE(panel, nullptr);
    // Gives the panel the size its contents ask for, before the label positions below are
    // measured.
    panel->adjustSize();

    QStringList texts, links;
    bool iconShown = false;
    for (QLabel* label : panel->findChildren<QLabel*>()) {
      if (label->pixmap().isNull())
        texts << QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
      else
        iconShown = ShowsIconColour(label->pixmap());
      // Keeps the label's raw text with its markup, so that the link's target can be checked,
      // whereas texts holds what a screen reader is told.
      if (label->openExternalLinks()) links << label->text();
      // Every text and the icon keep a margin to each edge of the panel.
      const QRect area = label->geometry();
      // A label's geometry is relative to its parent, so these limits measure the distance to the
      // panel's edges for labels that sit directly in the panel.
      EXPECT_GE(area.left(), 16) << label->text().toStdString();
      EXPECT_GE(area.top(), 16) << label->text().toStdString();
      EXPECT_LE(area.right(), panel->width() - 16) << label->text().toStdString();
      // A wrapped text gets the height of all its lines.
      if (label->wordWrap()) {
        // A label squeezed by the layout would cut off its last lines; heightForWidth is the
        // height the text needs at the width it was given.
        EXPECT_GE(area.height(), label->heightForWidth(area.width()));
      }
    }
    EXPECT_TRUE(iconShown);
    EXPECT_TRUE(texts.contains(QString::fromStdString(c.displayName)));
    EXPECT_TRUE(texts.contains("Version 1.0"));
    EXPECT_TRUE(texts.contains(QString::fromStdString(c.copyright)));
    // The address is the link's target and its text.
    EXPECT_TRUE(texts.contains("https://support.vorlix.example/"));
    ASSERT_EQ(links.size(), 1);
    EXPECT_TRUE(links[0].startsWith("<a href=\"https://support.vorlix.example/\">"));
    panel->close();
  }
}

TEST(QtUrlTest, AddressesAreFoundWithTheQuotesAndPunctuationThatTouchThem) {
  struct Case {
    QString text;
    QStringList words;
  } cases[] = {
      {"See https://support.vorlix.example/ for more.", {"https://support.vorlix.example/"}},
      {"See 'https://a.example/x-y/z' for more", {"'https://a.example/x-y/z'"}},
      {"Open http://a.example/p, then https://b.example/q.",
       {"http://a.example/p,", "https://b.example/q."}},
      {"\u201Ehttps://a.example/de\u201C", {"\u201Ehttps://a.example/de\u201C"}},
      {"consultez \u00AB\u00A0https://a.example/fr\u00A0\u00BB (erreur)",
       {"\u00AB\u00A0https://a.example/fr\u00A0\u00BB"}},
      {"No address here: https:// alone", {}},
  };
  // A word ends at an ordinary blank but not at a no-break space, so the French quotes stay with
  // their address. A trailing comma or full stop stays as well, and a scheme with nothing after it
  // is no address.
  for (const Case& c : cases) EXPECT_EQ(FindUrlWords(c.text), c.words) << c.text.toStdString();
}

TEST(QtUrlTest, EachAddressStartsALineWithTheQuotesBeforeIt) {
  const struct {
    QString text, shown;
  } cases[] = {
      {"See 'https://a.example/x-y/z' for more.", "See\n'https://a.example/x-y/z' for more."},
      {"Open http://a.example/p, then https://b.example/q.",
       "Open\nhttp://a.example/p, then\nhttps://b.example/q."},
      {"consultez \u00AB\u00A0https://a.example/fr\u00A0\u00BB (erreur)",
       "consultez\n\u00AB\u00A0https://a.example/fr\u00A0\u00BB (erreur)"},
      {"https://a.example/ at the start", "https://a.example/ at the start"},
      {"Line one\n  https://a.example/ next", "Line one\n  https://a.example/ next"},
      {"No address, two  blanks\tand a tab", "No address, two  blanks\tand a tab"},
  };
  // The blank before an address becomes the line break, so the text keeps its length. An address
  // that already starts the text, or has only indentation before it on its line, is left alone.
  for (const auto& c : cases)
    EXPECT_EQ(WithUrlsStartingLines(c.text), c.shown) << c.text.toStdString();
}

// The line of a laid-out document that holds the character at position.
int LineOf(const QTextDocument& document, int position) {
  // The document must be laid out already. Qt wants the position relative to the block: in a block
  // that starts at 40, position 45 is looked up as 5. The block's first line number then turns the
  // result into a line of the whole document.
  const QTextBlock block = document.findBlock(position);
  const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
  return line.isValid() ? block.firstLineNumber() + line.lineNumber() : -1;
}

TEST(QtUrlTest, AnAlertsAddressIsNeverBrokenAndIsReadAsWritten) {
  // The hyphens and slashes are places where a line could be broken, and the address is long
  // enough to meet the edge of the label.
  const std::string url = "https://support.vorlix.example/articles/partition-schemes-and-raid";
  const std::string informative = "Weitere Informationen finden Sie unter \u201E" + url +
                                  "\u201C (interner Fehler 26 : 0). Und etwas mehr Text.";
  ToolkitRig rig;
  // The two line numbers start out different and the count at zero, so the checks after the alert
  // fail if the handler never runs.
  int urlStartLine = -1, urlEndLine = -2, lines = 0;
  QString name;
  WhenMessageBoxShown([&](QMessageBox& box) {
    // The label's text laid out as the label lays it out.
    auto* label = box.findChild<QLabel*>("qt_msgbox_informativelabel");
    name = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
    QTextDocument document;
    document.setDefaultFont(label->font());
    // A document has a margin by default, which would make its lines narrower than the label's.
    document.setDocumentMargin(0);
    document.setPlainText(label->text());
    document.setTextWidth(label->contentsRect().width());
    document.size();  // lays the text out
    lines = document.lastBlock().firstLineNumber() + document.lastBlock().lineCount();
    const auto start =
        static_cast<int>(document.toPlainText().indexOf(QString::fromStdString(url)));
    EXPECT_GE(start, 0);
    urlStartLine = LineOf(document, start);
    // The address is plain ASCII, so its byte count is also its number of characters. The start is
    // searched in the QString because the quote before the address takes several bytes in UTF-8.
    urlEndLine = LineOf(document, start + static_cast<int>(url.size()) - 1);
    return box.buttons().front();
  });
  rig.toolkit->RunAlertPanel("Message", informative, std::nullopt, "URL öffnen", std::nullopt);
  EXPECT_GT(lines, 1);  // the text does wrap
  EXPECT_EQ(urlStartLine, urlEndLine);
  // The reading must match the text passed in, without the line break put before the address for
  // display.
  EXPECT_EQ(name.toStdString(), informative);
}

TEST(QtButtonTest, TranslatedButtonTitlesGetThePaddingOnBothSides) {
  ToolkitRig rig;
  std::vector<std::pair<QString, int>> widths;
  // Measured while the box is shown, when its buttons have their final widths. What is stored is
  // the room left beside the title, so a button 120 wide with a title of 80 gives 40.
  WhenMessageBoxShown([&](QMessageBox& box) {
    for (const QAbstractButton* button : box.buttons())
      widths.emplace_back(button->text(), button->width() - button->fontMetrics().horizontalAdvance(
                                                                button->text()));
    return box.buttons().front();
  });
  rig.toolkit->RunAlertPanel("Message", "", "Ignorer et continuer", "Abbrechen",
                             "Weitere Informationen anzeigen");
  ASSERT_EQ(widths.size(), 3u);
  for (const auto& [title, room] : widths)
    EXPECT_GE(room, 2 * kButtonTitlePadding) << title.toStdString();

  // The window is not shown in this test, so its buttons are held to their minimum width, which a
  // layout respects, rather than to their current one.
  rig.LoadInterface();
  for (const QPushButton* button : {rig.toolkit->interface().window.restartButton(),
                                    rig.toolkit->interface().window.quitButton()})
    EXPECT_GE(button->minimumWidth(),
              button->fontMetrics().horizontalAdvance(button->text()) + 2 * kButtonTitlePadding);
}

}  // namespace
}  // namespace qvn::qt::testing
