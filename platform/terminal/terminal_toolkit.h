// SPDX-License-Identifier: MIT
// The text toolkit: the window drawn as text on the controlling terminal, alerts as a message with
// numbered buttons, the window's controls as a short numbered menu. Choices are read from the
// terminal, never from standard input, which stays the program's own (the restart's text prompt
// reads it). Usable over a remote shell.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/menu_screen.h"
#include "platform/terminal/terminal_io.h"
#include "platform/terminal/terminal_screen.h"
#include "platform/terminal/text_captures.h"
#include "platform/toolkit_factory.h"

namespace qvn::terminal {

class TerminalToolkit;

class TerminalLabel : public Label {
 public:
  TerminalLabel(TerminalToolkit& toolkit, bool hidden) : hidden(hidden), toolkit_(toolkit) {}
  void SetStringValue(const std::string& value) override;
  void SetHidden(bool value) override;
  std::string text;
  bool hidden;

 private:
  TerminalToolkit& toolkit_;
};

class TerminalTextView : public TextView {
 public:
  explicit TerminalTextView(TerminalToolkit& toolkit) : toolkit_(toolkit) {}
  void SetString(const std::string& value) override;
  void Print(Sender sender) override;
  std::string text;

 private:
  TerminalToolkit& toolkit_;
};

class TerminalWindow : public Window {
 public:
  explicit TerminalWindow(TerminalToolkit& toolkit);
  std::string Title() override { return title; }
  void SetTitle(const std::string& value) override;
  void Center() override;
  void MakeKeyAndOrderFront(Sender sender) override;
  std::string title;
  bool shown = false;

 private:
  TerminalToolkit& toolkit_;
};

class TerminalApplication : public Application {
 public:
  explicit TerminalApplication(TerminalToolkit& toolkit) : toolkit_(toolkit) {}
  void ActivateIgnoringOtherApps() override;
  void Terminate(Sender sender) override;
  void OrderFrontStandardAboutPanel(Sender sender) override;

 private:
  TerminalToolkit& toolkit_;
};

class TerminalToolkit : public PlatformToolkit {
 public:
  // alertsAutomated: alerts and prompts are answered by automation (QVN_ALERT_ANSWERS given, or
  // QVN_ACTIONS driving the run) instead of by the person at the terminal. captures: the folder
  // of QVN_SCREENSHOTS, where the window's and the alerts' text goes as they are drawn.
  TerminalToolkit(const ToolkitContext& context, TerminalIO io, bool alertsAutomated,
                  std::optional<std::filesystem::path> captures = std::nullopt);

  int ApplicationMain(int argc, char** argv, const DelegateFactory& makeController) override;
  std::int32_t RunAlertPanel(const std::string& message, const std::string& informative,
                             const std::optional<std::string>& defaultButton,
                             const std::optional<std::string>& alternateButton,
                             const std::optional<std::string>& otherButton) override;
  PrintInfo SharedPrintInfo() override { return printInfo_; }
  void SetSharedPrintInfo(const PrintInfo& info) override { printInfo_ = info; }
  bool OpenURL(const std::string& address) override;
  bool PromptForRight(const std::string& message, const std::string& informative) override;
  // The status line goes under the versions; Withdraw Update joins the menu before Quit.
  void SetStagedUpdateStatus(const std::string& status, bool canWithdraw) override;

  // The interface, as loading it connects it.
  InterfaceRefs Refs();
  TerminalApplication app;
  TerminalWindow window;
  TerminalLabel currentVersion, newVersion, slaveVersionCaption, slaveVersion;
  TerminalTextView instructions;
  InterfaceObject updateButton, aboutPanelController, textMode;

  // The person's choices from the menu until one ends the process; the menu's Quit is the
  // window's Quit button. When the terminal's input ends, that is a terminate request, and a
  // refused one ends the run as idle.
  void RunMenu();

  // For the interface objects.
  void DrawWindow();
  // The window's contents changed: the menu draws it again before it asks.
  void WindowChanged() { windowChanged_ = true; }
  void InstructionsReplaced() { firstLine_ = 0; }
  void RequestTerminate();
  void ShowAboutPanel();
  void PrintInstructions(const std::string& text);

 private:
  // The number (counted from 0) of the choice the person types at the menu; nothing when the
  // input ended. Page keys page the instructions; a resize or any other input redraws the window
  // (the latter with a line saying it was not understood).
  std::optional<std::size_t> MenuChoice(const std::vector<Choice>& titles);
  MenuScreen Menu(const std::vector<Choice>& titles, const std::string& note) const;
  // The same for an alert, whose screen draw gives at the terminal's width: drawn before asking
  // and again on a resize.
  // draw is given the rows to be left under the drawing.
  std::optional<std::size_t> ReadChoice(const std::vector<Choice>& titles, bool returnTakesFirst,
                                        const std::function<std::string(std::size_t)>& draw);
  // Draws the alert with its buttons and answers the index of the pressed one.
  std::size_t RunChoices(const std::string& message, const std::string& informative,
                         const std::vector<Choice>& titles, std::optional<std::size_t> automated,
                         std::size_t onInputEnd, const std::string& kind);

  ToolkitContext context_;
  TerminalIO io_;
  bool alertsAutomated_;
  TextCaptures captures_;
  PrintInfo printInfo_;
  ApplicationDelegate* delegate_ = nullptr;
  bool windowChanged_ = false;  // since the window was last drawn
  std::size_t firstLine_ = 0;   // the instructions' first line shown when they are paged
  bool menuShown_ = false;
  std::vector<Choice> menuTitles_;           // the menu's choices when it was last shown
  std::optional<std::string> stagedStatus_;  // none: nothing staged, no line
  bool canWithdraw_ = false;
};

}  // namespace qvn::terminal
