// SPDX-License-Identifier: MIT
#include "platform/qt/qt_interface.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "platform/ui/screen_fit.h"
#include "platform/ui/screenshots.h"

namespace qvn::qt {

// Adapts the window's Qt widgets to the toolkit interfaces, with traffic in both directions. The
// controller's calls arrive through the objects handed out by Refs, and requests that need the
// toolkit go on to the InterfaceOwner. The person's clicks and menu choices go through Connect to
// the delegate, or to the application object for a terminate request. The wrappers hold references
// to widgets, so they depend on the window living as long as they do.
void QtLabel::SetStringValue(const std::string& text) {
  label_.setText(QString::fromStdString(text));
}

void QtLabel::SetHidden(bool hidden) { label_.setHidden(hidden); }

void QtTextView::SetString(const std::string& text) {
  view_.setPlainText(QString::fromStdString(text));
}

void QtTextView::Print(Sender) { owner_.PrintInstructions(view_); }

QtWindow::QtWindow(UpdaterWindow& window, InterfaceOwner& owner)
    : window_(window), owner_(owner), title_(window.windowTitle().toStdString()) {}

void QtWindow::SetTitle(const std::string& title) {
  // The title is kept as given, so that Title() answers "A[*]" even though the window is handed
  // "A[*][*]".
  title_ = title;
  // "[*]" in a title is the window's modified-state mark unless it is doubled.
  window_.setWindowTitle(
      QString::fromStdString(title).replace(QLatin1String("[*]"), QLatin1String("[*][*]")));
}

void QtWindow::Center() { CenterOnScreen(window_); }

void QtWindow::MakeKeyAndOrderFront(Sender) {
  window_.show();
  window_.raise();
  window_.activateWindow();
  owner_.screenshots().Take(window_, "window");
}

// The window is brought to the front as it is shown.
void QtApplication::ActivateIgnoringOtherApps() {}

void QtApplication::Terminate(Sender) { owner_.RequestTerminate(); }

void QtApplication::OrderFrontStandardAboutPanel(Sender) { owner_.ShowAboutPanel(); }

// Members are built in the order the class declares them: window comes first because the wrappers
// below take references to its widgets.
QtInterface::QtInterface(InterfaceOwner& owner)
    : application(owner),
      windowController(window, owner),
      currentVersion(*window.currentVersion()),
      newVersion(*window.newVersion()),
      slaveVersionCaption(*window.slaveVersionCaption()),
      slaveVersion(*window.slaveVersion()),
      instructions(*window.instructions(), owner) {}

// The pointers lead into this object, so it must stay in place while they are used. The list is
// positional, and its order must follow the fields of InterfaceRefs.
InterfaceRefs QtInterface::Refs() {
  return InterfaceRefs{
      &application,  &windowController,     &currentVersion,      &newVersion,   &instructions,
      &updateButton, &aboutPanelController, &slaveVersionCaption, &slaveVersion, &textMode};
}

// Call it once: a second call would add a second set of connections, and each click would act
// twice. The lambdas keep a bare pointer to the delegate, which must outlive the controls'
// signals.
void QtInterface::Connect(ApplicationDelegate& delegate) {
  ApplicationDelegate* target = &delegate;
  QPushButton* restart = window.restartButton();
  QPushButton* quit = window.quitButton();
  QObject::connect(restart, &QPushButton::clicked,
                   [target, restart] { target->startUpdate(restart); });
  QObject::connect(quit, &QPushButton::clicked, [target, quit] { target->cancel(quit); });
  QAction* print = window.printAction();
  QAction* about = window.aboutAction();
  QObject::connect(print, &QAction::triggered, [target, print] { target->print(print); });
  QObject::connect(about, &QAction::triggered, [target, about] { target->showAboutBox(about); });
  // The menu's Quit is a terminate request, while the Quit button above calls the delegate's
  // cancel.
  QAction* quitItem = window.quitAction();
  QObject::connect(quitItem, &QAction::triggered,
                   [this, quitItem] { application.Terminate(quitItem); });
  QAction* withdraw = window.withdrawAction();
  QObject::connect(withdraw, &QAction::triggered,
                   [target, withdraw] { target->withdrawUpdate(withdraw); });
  window.setCloseRequestHandler([this] { application.Terminate(&window); });
}

}  // namespace qvn::qt
