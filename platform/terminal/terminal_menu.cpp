// SPDX-License-Identifier: MIT
// The terminal toolkit's window and menu: what the person reads between the alerts.
#include "platform/automation/automation.h"
#include "platform/terminal/terminal_toolkit.h"
#include "platform/terminal/tr.h"
#include "platform/terminal/typed_input.h"
#include "support/blank_text.h"

namespace qvn::terminal {
void TerminalToolkit::RunMenu() {
  for (;;) {
    std::vector<Choice> titles = {{Tr("Restart"), "Restart"},
                                  {Tr("Print"), "Print"},
                                  {Tr("About"), "About"},
                                  {Tr("Quit"), "Quit"}};
    // Offered only while a staged update can be withdrawn; the other choices keep their numbers.
    if (canWithdraw_)
      titles.insert(titles.end() - 1, Choice(Tr("Withdraw Update"), "Withdraw Update"));
    const std::optional<std::size_t> choice = MenuChoice(titles);
    if (!choice) {
      // The person has left the terminal: as if the window were closed.
      RequestTerminate();
      context_.automation.GoIdle();
    }
    const std::string& chosen = titles[*choice].english;
    if (chosen == "Restart")
      delegate_->startUpdate(&updateButton);
    else if (chosen == "Print")
      delegate_->print(&window);
    else if (chosen == "About")
      delegate_->showAboutBox(&window);
    else if (chosen == "Withdraw Update")
      delegate_->withdrawUpdate(&window);
    else
      delegate_->cancel(&window);
  }
}

void TerminalToolkit::SetStagedUpdateStatus(const std::string& status, bool canWithdraw) {
  stagedStatus_ = status;
  canWithdraw_ = canWithdraw;
  windowChanged_ = true;
}

MenuScreen TerminalToolkit::Menu(const std::vector<Choice>& titles, const std::string& note) const {
  return MenuScreen{
      WindowPicture{window.title,
                    {{Tr("Current QVN version:"), currentVersion.text, currentVersion.hidden},
                     {Tr("New QVN version:"), newVersion.text, newVersion.hidden},
                     {slaveVersionCaption.hidden ? std::string() : slaveVersionCaption.text,
                      slaveVersion.text, slaveVersion.hidden && slaveVersionCaption.hidden},
                     {std::string(), stagedStatus_.value_or(std::string()), !stagedStatus_}},
                    instructions.text},
      titles,
      note,
      Tr("Type a number and press Return: "),
      io_.Width(),
      io_.Height()};
}

void TerminalToolkit::DrawWindow() {
  const std::string drawn = terminal::DrawWindow(Menu({}, {}).window, io_.Width());
  io_.Write(drawn);
  captures_.Save(drawn.substr(1), "window");
  windowChanged_ = false;
}

// After an action the menu alone is drawn under what the action showed, unless the window
// changed; any further input draws the window again. The first menu draws it again when it is
// paged, so that it starts with the head at the top.
std::optional<std::size_t> TerminalToolkit::MenuChoice(const std::vector<Choice>& titles) {
  const std::vector<char> letters = ChoiceLetters(titles);
  menuTitles_ = titles;
  bool drawWindow = windowChanged_ || (!menuShown_ && Paged(Menu(titles, {})));
  menuShown_ = true;
  std::string note;
  for (;;) {
    const MenuScreen screen = Menu(titles, note);
    if (drawWindow && window.shown) {
      io_.Write(DrawMenuScreen(screen, firstLine_));
      windowChanged_ = false;
    } else {
      io_.Write(DrawChoices(titles, screen.width) + PromptBlock(screen.prompt, screen.width));
    }
    const TerminalIO::Input input = io_.Read();
    if (input.kind == TerminalIO::Input::Kind::kEnded) {
      io_.Write("\n");
      return std::nullopt;
    }
    drawWindow = true;
    note.clear();
    if (input.kind == TerminalIO::Input::Kind::kResized) {
      io_.Write("\n");  // nothing was typed to end the prompt's line
      continue;
    }
    if (const auto number = ChoiceNumber(TrimBlanks(input.line), letters)) return *number - 1;
    const std::optional<PageTurn> turn = PageKey(input.line);
    if (turn && window.shown && Paged(screen))
      firstLine_ = TurnPage(screen, firstLine_, *turn);
    else
      note = Tr("Not understood.");
  }
}

}  // namespace qvn::terminal
