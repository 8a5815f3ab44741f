// SPDX-License-Identifier: MIT
#include "platform/qt/updater_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/toolkit_titles.h"
#include "platform/ui/button_width.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/tr.h"

namespace qvn::qt {
namespace {

QLabel* PlainLabel(const QString& text = {}) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A value beside its caption; the caption names it for a screen reader. The mouse selects it for
// copying, but it takes no focus: Tab never stops on it, so it is not offered as a focus stop.
QLabel* ValueLabel(QLabel* caption) {
  QLabel* label = PlainLabel();
  caption->setBuddy(label);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setFocusPolicy(Qt::NoFocus);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// Making the menu bar reads the style's small PNG icons. With Qt's plugin folders in view, the
// image reader first loads every image-format plugin to ask it about the file, which costs more
// than the rest of the window; the built-in PNG reader is all these icons need.
class PluginFoldersHidden {
 public:
  PluginFoldersHidden() : saved_(QCoreApplication::libraryPaths()) {
    QCoreApplication::setLibraryPaths({});
  }
  ~PluginFoldersHidden() { QCoreApplication::setLibraryPaths(saved_); }

 private:
  QStringList saved_;
};

}  // namespace

UpdaterWindow::UpdaterWindow() {
  // The window's own title is the product's name in every language; the launch adds the version.
  setWindowTitle(QString::fromUtf8(kWindowTitle));

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(18, 16, 18, 14);
  layout->setSpacing(12);
  layout->addWidget(makeVersionGrid());
  stagedStatus_ = PlainLabel();
  stagedStatus_->setWordWrap(true);
  stagedStatus_->setHidden(true);
  layout->addWidget(stagedStatus_);
  layout->addWidget(makeInstructions(), 1);
  layout->addWidget(makeButtons());
  setCentralWidget(central);
  makeMenus();

  // Tab follows the window from top to bottom; the window opens with Restart focused.
  setTabOrder(instructions_, restartButton_);
  setTabOrder(restartButton_, quitButton_);
  restartButton_->setFocus();
  resize(540, 500);
  KeepOnScreen(*this);
}

// Read-only, but reachable and readable from the keyboard; long instructions scroll.
QTextEdit* UpdaterWindow::makeInstructions() {
  instructions_ = new QTextEdit;
  instructions_->setReadOnly(true);
  instructions_->setAcceptRichText(false);
  instructions_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  instructions_->setTabChangesFocus(true);
  instructions_->setLineWrapMode(QTextEdit::WidgetWidth);
  instructions_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  instructions_->setMinimumSize(240, 72);
  instructions_->setAccessibleName(Tr("Instructions"));
  // The style draws no focus ring around a text view: the frame takes the highlight colour.
  instructions_->setStyleSheet(
      QStringLiteral("QTextEdit:focus { border: 2px solid palette(highlight); }"));
  return instructions_;
}

QWidget* UpdaterWindow::makeVersionGrid() {
  QLabel* currentCaption = PlainLabel(Tr("Current QVN version:"));
  QLabel* newCaption = PlainLabel(Tr("New QVN version:"));
  slaveVersionCaption_ = PlainLabel(Tr("Secondary QVN version:"));
  currentVersion_ = ValueLabel(currentCaption);
  newVersion_ = ValueLabel(newCaption);
  slaveVersion_ = ValueLabel(slaveVersionCaption_);
  slaveVersionCaption_->setHidden(true);
  slaveVersion_->setHidden(true);

  auto* box = new QWidget;
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(12);
  grid->addWidget(currentCaption, 0, 0, Qt::AlignRight);
  grid->addWidget(currentVersion_, 0, 1);
  grid->addWidget(newCaption, 1, 0, Qt::AlignRight);
  grid->addWidget(newVersion_, 1, 1);
  grid->addWidget(slaveVersionCaption_, 2, 0, Qt::AlignRight);
  grid->addWidget(slaveVersion_, 2, 1);
  grid->setColumnStretch(1, 1);
  return box;
}

QDialogButtonBox* UpdaterWindow::makeButtons() {
  auto* buttons = new QDialogButtonBox;
  restartButton_ = buttons->addButton(Tr("&Restart"), QDialogButtonBox::AcceptRole);
  quitButton_ = buttons->addButton(Tr("&Quit"), QDialogButtonBox::RejectRole);
  // As in a dialog: Return presses the focused button, elsewhere the default one.
  restartButton_->setAutoDefault(true);
  quitButton_->setAutoDefault(true);
  restartButton_->setDefault(true);
  FitButtonToTitle(*restartButton_);
  FitButtonToTitle(*quitButton_);
  return buttons;
}

void UpdaterWindow::makeMenus() {
  const PluginFoldersHidden hidden;
  QMenu* file = menuBar()->addMenu(Tr("&File"));
  printAction_ = file->addAction(Tr("&Print..."));
  printAction_->setShortcut(QKeySequence::Print);
  withdrawAction_ = file->addAction(Tr("&Withdraw Update"));
  withdrawAction_->setVisible(false);
  file->addSeparator();
  quitAction_ = file->addAction(Tr("&Quit"));
  // The platform's Quit key where it has one, and Ctrl+Q everywhere.
  const QKeySequence ctrlQ(Qt::CTRL | Qt::Key_Q);
  QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
  if (!quitKeys.contains(ctrlQ)) quitKeys << ctrlQ;
  quitAction_->setShortcuts(quitKeys);
  quitAction_->setMenuRole(QAction::QuitRole);

  QMenu* help = menuBar()->addMenu(Tr("&Help"));
  aboutAction_ = help->addAction(Tr("&About QVN Firmware Update"));
  aboutAction_->setMenuRole(QAction::AboutRole);
}

void UpdaterWindow::showStagedStatus(const QString& status, bool canWithdraw) {
  stagedStatus_->setText(status);
  stagedStatus_->setHidden(false);
  withdrawAction_->setVisible(canWithdraw);
}

void UpdaterWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (onCloseRequest_) onCloseRequest_();
}

// Return and Enter press the default button, as in a dialog.
void UpdaterWindow::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (enter && plain && restartButton_->isEnabled()) {
    restartButton_->click();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

}  // namespace qvn::qt
