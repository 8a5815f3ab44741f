// SPDX-License-Identifier: MIT
// What the main interface's objects ask of the toolkit that loaded them: printing, the screenshot
// of the window, the terminate request and the about panel. The toolkit implements it, so the
// interface does not know the toolkit's class.
#pragma once

class QTextEdit;

namespace qvn::qt {

class Screenshots;

class InterfaceOwner {
 public:
  virtual Screenshots& screenshots() = 0;
  virtual void RequestTerminate() = 0;
  virtual void ShowAboutPanel() = 0;
  virtual void PrintInstructions(QTextEdit& view) = 0;

 protected:
  ~InterfaceOwner() = default;
};

}  // namespace qvn::qt
