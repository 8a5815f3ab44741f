// SPDX-License-Identifier: MIT
// The loaded main interface of the Qt toolkit: the window and its controls, behind the toolkit
// interfaces the controller holds (recorded around them by the automation's RecordedInterface).
#pragma once

#include <string>

#include "platform/gui_toolkit.h"
#include "platform/qt/interface_owner.h"
#include "platform/qt/updater_window.h"

class QLabel;
class QTextEdit;

namespace qvn::qt {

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
  QtTextView(QTextEdit& view, InterfaceOwner& owner) : view_(view), owner_(owner) {}
  void SetString(const std::string& text) override;
  void Print(Sender sender) override;

 private:
  QTextEdit& view_;
  InterfaceOwner& owner_;
};

class QtWindow : public Window {
 public:
  QtWindow(UpdaterWindow& window, InterfaceOwner& owner);
  std::string Title() override { return title_; }
  void SetTitle(const std::string& title) override;
  void Center() override;
  void MakeKeyAndOrderFront(Sender sender) override;

 private:
  UpdaterWindow& window_;
  InterfaceOwner& owner_;
  std::string title_;
};

class QtApplication : public Application {
 public:
  explicit QtApplication(InterfaceOwner& owner) : owner_(owner) {}
  void ActivateIgnoringOtherApps() override;
  void Terminate(Sender sender) override;
  void OrderFrontStandardAboutPanel(Sender sender) override;

 private:
  InterfaceOwner& owner_;
};

class QtInterface {
 public:
  explicit QtInterface(InterfaceOwner& owner);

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
