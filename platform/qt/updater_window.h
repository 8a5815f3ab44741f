// SPDX-License-Identifier: MIT
// The updater's main window: version labels, the instructions text, the Restart and Quit buttons,
// and the File and Help menus. The window only lays out and exposes its controls; QtInterface
// wires them to the controller.
#pragma once

#include <QMainWindow>
#include <functional>

class QAction;
class QCloseEvent;
class QDialogButtonBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTextEdit;

namespace qvn::qt {

class UpdaterWindow : public QMainWindow {
 public:
  UpdaterWindow();

  QLabel* currentVersion() const { return currentVersion_; }
  QLabel* newVersion() const { return newVersion_; }
  QLabel* slaveVersionCaption() const { return slaveVersionCaption_; }
  QLabel* slaveVersion() const { return slaveVersion_; }
  QTextEdit* instructions() const { return instructions_; }
  QPushButton* restartButton() const { return restartButton_; }
  QPushButton* quitButton() const { return quitButton_; }
  QAction* printAction() const { return printAction_; }
  QAction* aboutAction() const { return aboutAction_; }
  QAction* quitAction() const { return quitAction_; }
  QAction* withdrawAction() const { return withdrawAction_; }
  QLabel* stagedStatus() const { return stagedStatus_; }

  // The status line about a staged update and the File menu's Withdraw Update entry; until the
  // first call the window shows neither.
  void showStagedStatus(const QString& status, bool canWithdraw);

  // Called instead of closing when the window manager (or close()) asks the window to close; the
  // window stays open unless the handler ends the process.
  void setCloseRequestHandler(std::function<void()> handler) {
    onCloseRequest_ = std::move(handler);
  }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* makeVersionGrid();
  QTextEdit* makeInstructions();
  QDialogButtonBox* makeButtons();
  void makeMenus();

  QLabel* currentVersion_ = nullptr;
  QLabel* newVersion_ = nullptr;
  QLabel* slaveVersionCaption_ = nullptr;
  QLabel* slaveVersion_ = nullptr;
  QTextEdit* instructions_ = nullptr;
  QPushButton* restartButton_ = nullptr;
  QPushButton* quitButton_ = nullptr;
  QAction* printAction_ = nullptr;
  QAction* aboutAction_ = nullptr;
  QAction* quitAction_ = nullptr;
  QAction* withdrawAction_ = nullptr;
  QLabel* stagedStatus_ = nullptr;
  std::function<void()> onCloseRequest_;
};

}  // namespace qvn::qt
