// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_toolkit.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/automation/about_panel_texts.h"
#include "platform/automation/automation.h"
#include "platform/terminal/tr.h"
#include "platform/terminal/typed_input.h"
#include "platform/toolkit_titles.h"
#include "support/automation_variables.h"
#include "support/blank_text.h"

namespace qvn::terminal {
namespace {

// An alert's button as a choice: a title that is one of the toolkit's own keeps the letter key of
// its English title in every language.
Choice ButtonChoice(const std::string& title) {
  for (const char* english : {kDefaultButtonTitle, kPromptCancelTitle})
    if (title == Tr(english)) return {title, english};
  return {title};
}

std::size_t Rows(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Whether drawn, with rowsUnder rows under it, scrolls more than its first blank line off a
// terminal of height rows (0: not known, nothing overflows).
bool Overflows(const std::string& drawn, std::size_t rowsUnder, std::size_t height) {
  return height != 0 && Rows(drawn) - (drawn.rfind('\n', 0) == 0 ? 1 : 0) + rowsUnder > height;
}

}  // namespace

void TerminalLabel::SetStringValue(const std::string& value) {
  text = value;
  toolkit_.WindowChanged();
}

void TerminalLabel::SetHidden(bool value) {
  hidden = value;
  toolkit_.WindowChanged();
}

void TerminalTextView::SetString(const std::string& value) {
  text = value;
  toolkit_.InstructionsReplaced();
  toolkit_.WindowChanged();
}

void TerminalTextView::Print(Sender) { toolkit_.PrintInstructions(text); }

TerminalWindow::TerminalWindow(TerminalToolkit& toolkit)
    // The window's own title is the product's name in every language; the launch adds the version.
    : title(kWindowTitle), toolkit_(toolkit) {}

void TerminalWindow::SetTitle(const std::string& value) {
  title = value;
  toolkit_.WindowChanged();
}

// A terminal has no screen position: the window is where the text is.
void TerminalWindow::Center() {}

void TerminalWindow::MakeKeyAndOrderFront(Sender) {
  shown = true;
  toolkit_.DrawWindow();
}

// The terminal the person reads is already in front.
void TerminalApplication::ActivateIgnoringOtherApps() {}

void TerminalApplication::Terminate(Sender) { toolkit_.RequestTerminate(); }

void TerminalApplication::OrderFrontStandardAboutPanel(Sender) { toolkit_.ShowAboutPanel(); }

TerminalToolkit::TerminalToolkit(const ToolkitContext& context, TerminalIO io, bool alertsAutomated,
                                 std::optional<std::filesystem::path> captures)
    : app(*this),
      window(*this),
      currentVersion(*this, false),
      newVersion(*this, false),
      slaveVersionCaption(*this, true),
      slaveVersion(*this, true),
      instructions(*this),
      context_(context),
      io_(std::move(io)),
      alertsAutomated_(alertsAutomated),
      captures_(std::move(captures)) {
  slaveVersionCaption.text = Tr("Secondary QVN version:");
}

InterfaceRefs TerminalToolkit::Refs() {
  return InterfaceRefs{&app,          &window,       &currentVersion,       &newVersion,
                       &instructions, &updateButton, &aboutPanelController, &slaveVersionCaption,
                       &slaveVersion, &textMode};
}

int TerminalToolkit::ApplicationMain(int, char**, const DelegateFactory& makeController) {
  const std::unique_ptr<ApplicationDelegate> controller = makeController(Refs());
  delegate_ = controller.get();
  controller->applicationDidFinishLaunching(Notification{});
  if (context_.automation.ActionsSet()) {
    for (const UserAction action : context_.automation.Actions()) {
      io_.Write("\n> " + std::string(UserActionName(action)) + "\n");
      Automation::RunAction(action, *delegate_, app, &updateButton);
    }
    context_.automation.GoIdle();
  }
  RunMenu();
  context_.automation.GoIdle();
}

std::optional<std::size_t> TerminalToolkit::ReadChoice(
    const std::vector<Choice>& titles, bool returnTakesFirst,
    const std::function<std::string(std::size_t)>& draw) {
  const std::vector<char> letters = ChoiceLetters(titles);
  const std::string prompt = returnTakesFirst
                                 ? Tr("Type a number and press Return (Return alone: 1): ")
                                 : Tr("Type a number and press Return: ");
  const auto promptRows = [&] { return Rows(PromptBlock(prompt, io_.Width())) + 1; };
  // The rows written since the alert's rule: a note that would scroll the rule off draws the
  // alert again above it instead.
  std::size_t shown = 0;
  const auto redraw = [&](const std::string& note) {
    const std::string drawn = draw(Rows(note) + promptRows());
    shown = Rows(drawn) - (drawn.rfind('\n', 0) == 0 ? 1 : 0) + Rows(note);
    return drawn + note;
  };
  io_.Write(redraw({}));
  for (;;) {
    io_.Write(PromptBlock(prompt, io_.Width()));
    shown += promptRows();
    const TerminalIO::Input input = io_.Read();
    if (input.kind == TerminalIO::Input::Kind::kEnded) {
      io_.Write("\n");
      return std::nullopt;
    }
    if (input.kind == TerminalIO::Input::Kind::kResized) {
      io_.Write("\n" + redraw({}));
      continue;
    }
    const std::string_view typed = TrimBlanks(input.line);
    if (typed.empty() && returnTakesFirst) return 0;
    if (const auto number = ChoiceNumber(typed, letters)) return *number - 1;
    const std::string note = Block(Tr("Not understood."), io_.Width());
    const std::size_t height = io_.Height();
    if (height != 0 && shown + Rows(note) + promptRows() > height) {
      io_.Write(redraw(note));
    } else {
      io_.Write(note);
      shown += Rows(note);
    }
  }
}

std::size_t TerminalToolkit::RunChoices(const std::string& message, const std::string& informative,
                                        const std::vector<Choice>& titles,
                                        std::optional<std::size_t> automated,
                                        std::size_t onInputEnd, const std::string& kind) {
  // The alert with rowsUnder rows under it; compact where it would not fit the terminal's rows.
  const auto draw = [&](std::size_t rowsUnder) {
    const std::size_t width = io_.Width();
    const std::string drawn =
        DrawAlert(Tr(kWindowTitle), message, informative, width) + DrawChoices(titles, width);
    if (!Overflows(drawn, rowsUnder, io_.Height())) return drawn;
    return DrawAlert(Tr(kWindowTitle), message, informative, width, true) +
           DrawChoices(titles, width);
  };
  // Without the blank line that parts it from the above.
  captures_.Save((DrawAlert(Tr(kWindowTitle), message, informative, io_.Width()) +
                  DrawChoices(titles, io_.Width()))
                     .substr(1),
                 kind);
  if (automated) {
    io_.Write(draw(1) + "> " + std::to_string(*automated + 1) + "\n");
    return *automated;
  }
  return ReadChoice(titles, true, draw).value_or(onInputEnd);
}

std::int32_t TerminalToolkit::RunAlertPanel(const std::string& message,
                                            const std::string& informative,
                                            const std::optional<std::string>& defaultButton,
                                            const std::optional<std::string>& alternateButton,
                                            const std::optional<std::string>& otherButton) {
  std::vector<Choice> titles = {defaultButton
                                    ? ButtonChoice(*defaultButton)
                                    : Choice(Tr(kDefaultButtonTitle), kDefaultButtonTitle)};
  std::vector<std::int32_t> results = {kAlertDefault};
  if (alternateButton) {
    titles.push_back(ButtonChoice(*alternateButton));
    results.push_back(kAlertAlternate);
  }
  if (otherButton) {
    titles.push_back(ButtonChoice(*otherButton));
    results.push_back(kAlertOther);
  }
  std::optional<std::size_t> automated;
  if (alertsAutomated_) {
    const std::int32_t answer =
        context_.automation.AnswerAlert(alternateButton.has_value(), otherButton.has_value());
    for (std::size_t i = 0; i < results.size(); ++i)
      if (results[i] == answer) automated = i;
  }
  // At the end of the input the alert is dismissed as the Escape key dismisses it in a window:
  // with the alternate button when it cancels, otherwise as the default button answers.
  const std::size_t onInputEnd =
      alternateButton && *alternateButton == Tr(kPromptCancelTitle) ? 1 : 0;
  return results[RunChoices(message, informative, titles, automated, onInputEnd, "alert")];
}

bool TerminalToolkit::PromptForRight(const std::string& message, const std::string& informative) {
  // Cancel comes first, so that Return alone and the end of input never grant the right.
  std::optional<std::size_t> automated;
  if (alertsAutomated_) automated = context_.automation.AnswerPrompt() ? 1 : 0;
  return RunChoices(message, informative,
                    {{Tr(kPromptCancelTitle), kPromptCancelTitle},
                     {Tr(kPromptAllowTitle), kPromptAllowTitle}},
                    automated, 0, "prompt") == 1;
}

// A terminal cannot open the address for the person; it shows it to be opened elsewhere.
bool TerminalToolkit::OpenURL(const std::string& address) {
  const std::size_t width = io_.Width();
  io_.Write("\n" + Block(Tr("Open this address in a web browser:"), width) +
            Block(address, width, 2));
  return true;
}

void TerminalToolkit::RequestTerminate() { context_.automation.RequestTerminate(*delegate_, app); }

void TerminalToolkit::ShowAboutPanel() {
  const AboutPanelTexts texts = AboutPanelTextsOf(context_.host, Tr(kWindowTitle));
  // As the window's about panel: the version, then apart from it the copyright and the site.
  std::string details;
  if (texts.version) details = Tr("Version") + " " + *texts.version;
  if (texts.copyright || texts.supportSite) details += details.empty() ? "" : "\n\n";
  if (texts.copyright) details += *texts.copyright + (texts.supportSite ? "\n" : "");
  if (texts.supportSite) details += *texts.supportSite;
  // The menu is drawn under it: compact where both would not fit the terminal's rows.
  const std::size_t width = io_.Width();
  const std::size_t menuRows = Rows(DrawChoices(menuTitles_, width) +
                                    PromptBlock(Tr("Type a number and press Return: "), width)) +
                               1;
  const std::string drawn = DrawAlert(texts.name, texts.name, details, width);
  io_.Write(Overflows(drawn, menuRows, io_.Height())
                ? DrawAlert(texts.name, texts.name, details, width, true)
                : drawn);
}

// There is no printer to reach from a terminal: the text to be printed is shown in full, to be
// copied from the screen.
void TerminalToolkit::PrintInstructions(const std::string& text) {
  io_.Write(DrawAlert(Tr(kWindowTitle), Tr("Instructions"), text, io_.Width()));
}

}  // namespace qvn::terminal

namespace qvn {

std::unique_ptr<PlatformToolkit> CreateTerminalToolkit(const ToolkitContext& context) {
  std::optional<std::filesystem::path> captures;
  if (const char* dir = std::getenv(kScreenshotsVariable); dir && *dir) captures = dir;
  return std::make_unique<terminal::TerminalToolkit>(
      context, terminal::TerminalIO::OpenControllingTerminal(),
      context.automation.AlertsAutomated(), std::move(captures));
}

}  // namespace qvn
