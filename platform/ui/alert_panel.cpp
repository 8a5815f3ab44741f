// SPDX-License-Identifier: MIT
#include "platform/ui/alert_panel.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "platform/gui_toolkit.h"
#include "platform/toolkit_titles.h"
#include "platform/ui/app_icon.h"
#include "platform/ui/button_width.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/tr.h"
#include "platform/ui/unbroken_urls.h"

namespace qvn::qt {
namespace {

// A button title is shown as it stands: '&' would otherwise mark a shortcut letter.
QString ButtonTitle(const std::string& title) {
  return QString::fromStdString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Narrower than this, the box wraps even short messages into a tall column. The width is given
// to the layout, not to the labels, so that the box still wraps a long message at its own limit.
constexpr int kMinBoxWidth = 440;
// Beside the text: the icon and the gaps around it.
constexpr int kIconColumnGap = 24;

const char* const kTextLabels[] = {"qt_msgbox_label", "qt_msgbox_informativelabel"};

// The labels show their texts as plain text, each address starting a line; a screen reader reads
// the text as it stands.
void ShowTextsWithUnbrokenUrls(QMessageBox& box) {
  for (const char* name : kTextLabels) {
    auto* label = box.findChild<QLabel*>(QLatin1String(name));
    if (label == nullptr) continue;
    const QString text = label->text();
    label->setTextFormat(Qt::PlainText);
    label->setText(WithUrlsStartingLines(text));
    label->setAccessibleName(text);
  }
}

// An address is never broken, so the text column is made wide enough for the widest one with its
// quotes, as far as the screen has room: the box itself never grows past the screen.
void KeepReadableWidth(QMessageBox& box) {
  int widest = 0;
  for (const char* name : kTextLabels) {
    const auto* label = box.findChild<QLabel*>(QLatin1String(name));
    if (label == nullptr) continue;
    const QFontMetrics metrics(label->font());
    for (const QString& word : FindUrlWords(label->text()))
      widest = std::max(widest, metrics.horizontalAdvance(word));
  }
  const QMargins margins = box.layout()->contentsMargins();
  const int room = LargestClientSize(box).width() - margins.left() - margins.right();
  const int iconColumn = box.iconPixmap().deviceIndependentSize().toSize().width();
  const int width = std::min(std::max(kMinBoxWidth, iconColumn + kIconColumnGap + widest), room);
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

// A screen reader walks the box's children in the order they were made, and the box makes its
// informative label only when the text is set, after its buttons: the buttons are moved last.
void ReadTextsBeforeButtons(QMessageBox& box) {
  if (auto* buttons = box.findChild<QDialogButtonBox*>()) buttons->raise();
}

}  // namespace

AlertPanel::AlertPanel(QWidget* parent, const AlertTexts& texts) : box_(parent) {
  box_.setWindowTitle(Tr(kWindowTitle));
  ShowAppIcon(box_);
  box_.setTextFormat(Qt::PlainText);
  box_.setText(QString::fromStdString(texts.message));
  if (!texts.informative.empty())
    box_.setInformativeText(QString::fromStdString(texts.informative));
  ShowTextsWithUnbrokenUrls(box_);
  KeepReadableWidth(box_);

  // Added in this order so that the alternate and other buttons sit beside the default one in the
  // platform's order for accept, reject and action buttons.
  default_ = box_.addButton(
      texts.defaultButton ? ButtonTitle(*texts.defaultButton) : Tr(kDefaultButtonTitle),
      QMessageBox::AcceptRole);
  if (texts.alternateButton)
    alternate_ = box_.addButton(ButtonTitle(*texts.alternateButton), QMessageBox::RejectRole);
  if (texts.otherButton)
    other_ = box_.addButton(ButtonTitle(*texts.otherButton), QMessageBox::ActionRole);
  for (QAbstractButton* button : box_.buttons()) FitButtonToTitle(*button);
  ReadTextsBeforeButtons(box_);
  auto* pressedByReturn =
      static_cast<QPushButton*>(texts.alternateIsDefault && alternate_ ? alternate_ : default_);
  box_.setDefaultButton(pressedByReturn);
  pressedByReturn->setFocus();
  // Escape and the close box never act: they cancel where the alternate button cancels, and
  // otherwise answer as the default button does (an "Open URL" is never opened by Escape).
  const bool alternateCancels =
      alternate_ != nullptr && texts.alternateButton == Tr(kPromptCancelTitle).toStdString();
  box_.setEscapeButton(alternateCancels ? alternate_ : default_);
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
