#include "platform/qt/alert_panel.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "platform/gui_toolkit.h"
#include "platform/qt/app_icon.h"
#include "platform/qt/button_width.h"
#include "platform/qt/tr.h"
#include "platform/qt/unbroken_urls.h"

namespace qvn::qt {
namespace {

// A button title is shown as it stands: '&' would otherwise mark a shortcut letter.
QString ButtonTitle(const std::string& title) {
  return QString::fromStdString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The message box shows its informative text with automatic rich-text detection; both of its
// labels are set to plain text here.
void ShowAsPlainText(QMessageBox& box) {
  for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
    if (auto* label = box.findChild<QLabel*>(QLatin1String(name)))
      label->setTextFormat(Qt::PlainText);
}

// Narrower than this, the box wraps even short messages into a tall column. The width is given
// to the layout, not to the labels, so that the box still wraps a long message at its own limit.
constexpr int kMinBoxWidth = 440;
// Beside the text: the icon and the gaps around it.
constexpr int kIconColumnGap = 24;

// An address is never broken, so the text column is made wide enough for the widest one.
int TextWidthForUrls(const QMessageBox& box, const AlertTexts& texts) {
  const std::pair<const char*, const std::string*> labels[] = {
      {"qt_msgbox_label", &texts.message}, {"qt_msgbox_informativelabel", &texts.informative}};
  int widest = 0;
  for (const auto& [name, text] : labels) {
    const auto* label = box.findChild<QLabel*>(QLatin1String(name));
    if (label == nullptr) continue;
    const QFontMetrics metrics(label->font());
    for (const QString& url : FindUrls(QString::fromStdString(*text)))
      widest = std::max(widest, metrics.horizontalAdvance(url));
  }
  return widest;
}

void KeepReadableWidth(QMessageBox& box, const AlertTexts& texts) {
  const int iconColumn = box.iconPixmap().deviceIndependentSize().toSize().width();
  const int width =
      std::max(kMinBoxWidth, iconColumn + kIconColumnGap + TextWidthForUrls(box, texts));
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// The platform's alerts show the application's icon; the generic one stands in without it.
void ShowAppIcon(QMessageBox& box) {
  const QPixmap icon = AlertIconPixmap();
  if (icon.isNull())
    box.setIcon(QMessageBox::Information);
  else
    box.setIconPixmap(icon);
}

}  // namespace

AlertPanel::AlertPanel(QWidget* parent, const AlertTexts& texts) : box_(parent) {
  box_.setWindowTitle(Tr("QVN Firmware Update"));
  ShowAppIcon(box_);
  box_.setTextFormat(Qt::PlainText);
  box_.setText(WithUnbrokenUrls(QString::fromStdString(texts.message)));
  if (!texts.informative.empty())
    box_.setInformativeText(WithUnbrokenUrls(QString::fromStdString(texts.informative)));
  ShowAsPlainText(box_);

  // Added in this order so that the alternate and other buttons sit beside the default one in the
  // platform's order for accept, reject and action buttons.
  default_ = box_.addButton(texts.defaultButton ? ButtonTitle(*texts.defaultButton) : Tr("OK"),
                            QMessageBox::AcceptRole);
  if (texts.alternateButton)
    alternate_ = box_.addButton(ButtonTitle(*texts.alternateButton), QMessageBox::RejectRole);
  if (texts.otherButton)
    other_ = box_.addButton(ButtonTitle(*texts.otherButton), QMessageBox::ActionRole);
  for (QAbstractButton* button : box_.buttons()) FitButtonToTitle(*button);
  box_.setDefaultButton(static_cast<QPushButton*>(default_));
  box_.setEscapeButton(alternate_ ? alternate_ : (other_ ? nullptr : default_));
  KeepReadableWidth(box_, texts);
}

QAbstractButton* AlertPanel::button(std::int32_t result) const {
  switch (result) {
    case kAlertDefault:
      return default_;
    case kAlertAlternate:
      return alternate_;
    case kAlertOther:
      return other_;
    default:
      return nullptr;
  }
}

std::int32_t AlertPanel::result() const {
  const QAbstractButton* clicked = box_.clickedButton();
  if (clicked == alternate_ && alternate_) return kAlertAlternate;
  if (clicked == other_ && other_) return kAlertOther;
  return kAlertDefault;
}

}  // namespace qvn::qt
