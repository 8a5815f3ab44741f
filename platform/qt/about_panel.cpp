// SPDX-License-Identifier: MIT
#include "platform/qt/about_panel.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/automation/about_panel_texts.h"
#include "platform/ui/button_width.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/tr.h"

namespace qvn::qt {
namespace {

constexpr int kIconSize = 96;
constexpr int kMargin = 24;
// The texts' column; a longer text (a copyright line, a long name) wraps within it.
constexpr int kTextWidth = 320;

QLabel* CentredLabel(const QString& text, Qt::TextFormat format = Qt::PlainText) {
  auto* label = new QLabel(text);
  label->setTextFormat(format);
  label->setAlignment(Qt::AlignHCenter);
  label->setWordWrap(true);
  label->setFixedWidth(kTextWidth);
  return label;
}

QLabel* IconLabel() {
  auto* label = new QLabel;
  label->setAlignment(Qt::AlignHCenter);
  const QIcon icon = QApplication::windowIcon();
  // Without an icon the label stays empty but keeps its place in the column. The size is in
  // logical pixels: at a device pixel ratio of 2, the pixmap asked for is 192 pixels wide.
  if (!icon.isNull())
    label->setPixmap(icon.pixmap(QSize(kIconSize, kIconSize), qApp->devicePixelRatio()));
  return label;
}

QLabel* NameLabel(const QString& name) {
  QLabel* label = CentredLabel(name);
  QFont font = label->font();
  font.setBold(true);
  // Scales the style's own size, so a 10 point label font becomes 12 points.
  font.setPointSizeF(font.pointSizeF() * 1.2);
  label->setFont(font);
  return label;
}

// The address is the link's text as well as its target; it opens in the person's browser. It has
// the line to itself, as wide as the address needs, so it is never broken.
QLabel* LinkLabel(const std::string& address) {
  // Escaped because the label is rich text: an '&' or '"' in the address would otherwise be read
  // as markup and could end the href early.
  const QString url = QString::fromStdString(address).toHtmlEscaped();
  QLabel* label = CentredLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(url), Qt::RichText);
  label->setWordWrap(false);
  label->setMinimumWidth(kTextWidth);
  // CentredLabel's fixed width set the minimum and maximum alike, so the maximum is lifted here to
  // let a long address grow past the column.
  label->setMaximumWidth(QWIDGETSIZE_MAX);
  label->setOpenExternalLinks(true);
  label->setTextInteractionFlags(Qt::TextBrowserInteraction);
  return label;
}

}  // namespace

QDialog* MakeAboutPanel(QWidget* parent, const AboutPanelTexts& texts) {
  auto* panel = new QDialog(parent);
  const QString name = QString::fromStdString(texts.name);
  panel->setWindowTitle(name);
  panel->setObjectName(QStringLiteral("aboutPanel"));

  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin - 4);
  layout->setSpacing(6);
  // The dialog takes the layout's size hint and cannot be resized by hand, so a wide link widens
  // the whole panel.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(IconLabel(), 0, Qt::AlignHCenter);
  layout->addSpacing(6);
  layout->addWidget(NameLabel(name), 0, Qt::AlignHCenter);
  if (texts.version)
    layout->addWidget(CentredLabel(Tr("Version") + ' ' + QString::fromStdString(*texts.version)), 0,
                      Qt::AlignHCenter);
  if (texts.copyright || texts.supportSite) layout->addSpacing(6);
  if (texts.copyright)
    layout->addWidget(CentredLabel(QString::fromStdString(*texts.copyright)), 0, Qt::AlignHCenter);
  if (texts.supportSite) layout->addWidget(LinkLabel(*texts.supportSite), 0, Qt::AlignHCenter);
  layout->addSpacing(10);

  auto* buttons = new QDialogButtonBox;
  buttons->setCenterButtons(true);
  // The reject role makes OK emit rejected, so it ends in the same reject() as Escape. That only
  // hides the dialog, which can be shown again.
  QPushButton* ok = buttons->addButton(Tr("OK"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  FitButtonToTitle(*ok);
  QObject::connect(buttons, &QDialogButtonBox::rejected, panel, &QDialog::reject);
  layout->addWidget(buttons);
  panel->setWindowModality(Qt::NonModal);
  KeepOnScreen(*panel);
  return panel;
}

}  // namespace qvn::qt
