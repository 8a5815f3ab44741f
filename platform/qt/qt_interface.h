// SPDX-License-Identifier: MIT
// The loaded main interface of the Qt toolkit: the window and its controls, behind the toolkit
// interfaces the controller holds (recorded around them by the automation's RecordedInterface).
#pragma once

#include <string>

#include "platform/gui_toolkit.h"
#include "platform/qt/updater_window.h"

class QLabel;
class QTextEdit;

namespace qvn::qt {

class QtToolkit;

class QtLabel : public Label {
 public:
  explicit QtLabel(QLabel& label) : label_(label) {}
  void SetStringValue(const std::string& text) override;
  void SetHidden(bool hidden) override;

 private:
  QLabel& label_;
};

class QtTextView : public TextView {
 public:
  QtTextView(QTextEdit& view, QtToolkit& toolkit) : view_(view), toolkit_(toolkit) {}
  void SetString(const std::string& text) override;
  void Print(Sender sender) override;

 private:
  QTextEdit& view_;
  QtToolkit& toolkit_;
};

class QtWindow : public Window {
 public:
  QtWindow(UpdaterWindow& window, QtToolkit& toolkit);
  std::string Title() override { return title_; }
  void SetTitle(const std::string& title) override;
  void Center() override;
  void MakeKeyAndOrderFront(Sender sender) override;

 private:
  UpdaterWindow& window_;
  QtToolkit& toolkit_;
  std::string title_;
};

class QtApplication : public Application {
 public:
  explicit QtApplication(QtToolkit& toolkit) : toolkit_(toolkit) {}
  void ActivateIgnoringOtherApps() override;
  void Terminate(Sender sender) override;
  void OrderFrontStandardAboutPanel(Sender sender) override;

 private:
  QtToolkit& toolkit_;
};

class QtInterface {
 public:
  explicit QtInterface(QtToolkit& toolkit);

  InterfaceRefs Refs();
  // Sends the controls' and menu items' actions to the controller; closing the window is a
  // terminate request.
  void Connect(ApplicationDelegate& delegate);

  UpdaterWindow window;
  QtApplication application;
  QtWindow windowController;
  QtLabel currentVersion, newVersion, slaveVersionCaption, slaveVersion;
  QtTextView instructions;
  InterfaceObject updateButton, aboutPanelController, textMode;
};

}  // namespace qvn::qt
