#include "platform/qt/about_panel.h"

#include <QLabel>
#include <QMessageBox>

#include "platform/qt/tr.h"

namespace qvn::qt {

QMessageBox* MakeAboutPanel(QWidget* parent, const std::string& name,
                            const std::optional<std::string>& version) {
  auto* panel = new QMessageBox(parent);
  const QString title = QString::fromStdString(name);
  panel->setWindowTitle(title);
  panel->setTextFormat(Qt::PlainText);
  panel->setText(title);
  if (version) panel->setInformativeText(Tr("Version") + ' ' + QString::fromStdString(*version));
  if (auto* label = panel->findChild<QLabel*>(QLatin1String("qt_msgbox_label"))) {
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
  }
  if (auto* label = panel->findChild<QLabel*>(QLatin1String("qt_msgbox_informativelabel")))
    label->setTextFormat(Qt::PlainText);
  panel->addButton(Tr("OK"), QMessageBox::RejectRole);
  panel->setWindowModality(Qt::NonModal);
  return panel;
}

}  // namespace qvn::qt
