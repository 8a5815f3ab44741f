#include "platform/qt/alert_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/gui_toolkit.h"
#include "platform/qt/tr.h"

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

void KeepReadableWidth(QMessageBox& box) {
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(kMinBoxWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

AlertPanel::AlertPanel(QWidget* parent, const AlertTexts& texts) : box_(parent) {
  box_.setWindowTitle(Tr("QVN Firmware Update"));
  box_.setIcon(QMessageBox::Information);
  box_.setTextFormat(Qt::PlainText);
  box_.setText(QString::fromStdString(texts.message));
  if (!texts.informative.empty())
    box_.setInformativeText(QString::fromStdString(texts.informative));
  ShowAsPlainText(box_);

  // Added in this order so that the alternate and other buttons sit beside the default one in the
  // platform's order for accept, reject and action buttons.
  default_ = box_.addButton(texts.defaultButton ? ButtonTitle(*texts.defaultButton) : Tr("OK"),
                            QMessageBox::AcceptRole);
  if (texts.alternateButton)
    alternate_ = box_.addButton(ButtonTitle(*texts.alternateButton), QMessageBox::RejectRole);
  if (texts.otherButton)
    other_ = box_.addButton(ButtonTitle(*texts.otherButton), QMessageBox::ActionRole);
  box_.setDefaultButton(static_cast<QPushButton*>(default_));
  box_.setEscapeButton(alternate_ ? alternate_ : (other_ ? nullptr : default_));
  KeepReadableWidth(box_);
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
