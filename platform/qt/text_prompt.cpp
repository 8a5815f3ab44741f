// SPDX-License-Identifier: MIT
// The restart's text prompt with the window shown. On a terminal or a pipe the answer is read while
// the window stays live (it repaints, its menus open); with no stream to read (started from a
// launcher: standard input is /dev/null or closed) the same question is asked in a modal alert.
// Either way the answer goes back to the updater as a typed word.
#include <sys/stat.h>
#include <unistd.h>

#include <QEventLoop>
#include <QPushButton>
#include <QSocketNotifier>
#include <cerrno>
#include <iostream>

#include "platform/automation/automation.h"
#include "platform/qt/qt_interface.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/qt/updater_window.h"
#include "platform/ui/alert_panel.h"
#include "platform/ui/tr.h"

namespace qvn::qt {
namespace {

enum class Input { kStream, kFile, kNone };

Input StandardInputKind() {
  struct stat status {};
  if (::fstat(STDIN_FILENO, &status) != 0) return Input::kNone;
  if (::isatty(STDIN_FILENO) || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
    return Input::kStream;
  return S_ISREG(status.st_mode) ? Input::kFile : Input::kNone;
}

// The prompt as an alert: its last line is the question, without the terminal's "(y):"; the lines
// before it tell how to type the answer, which the buttons make needless.
AlertTexts PromptAlertTexts(const std::string& prompt) {
  std::string question = prompt.substr(prompt.rfind('\n') + 1);
  if (const std::size_t mark = question.rfind(" (y):"); mark != std::string::npos)
    question.erase(mark);
  return {question, "", Tr("Restart").toStdString(), Tr("Cancel").toStdString(), std::nullopt};
}

}  // namespace

std::optional<posix::PromptAnswer> QtToolkit::AnswerTextPrompt(
    const std::string& prompt, std::size_t maxLength, const posix::EndingSignalCatcher& catcher) {
  if (!interface_ || !interface_->window.isVisible()) return std::nullopt;
  const Input input = StandardInputKind();
  if (input == Input::kFile) return std::nullopt;  // read at once: nothing to keep live
  if (input == Input::kNone) return AskAnswer(prompt, catcher);  // the alert asks: nothing typed
  std::cout << prompt << std::flush;
  return ReadAnswerLive(maxLength, catcher);
}

// The window stays live while the answer is read; its buttons are off, and a Quit (the menu, the
// window's close box) refuses the restart as a typed "no" does.
posix::PromptAnswer QtToolkit::ReadAnswerLive(std::size_t maxLength,
                                              const posix::EndingSignalCatcher& catcher) {
  QEventLoop loop;
  posix::WordCollector collector(maxLength);
  QSocketNotifier typed(STDIN_FILENO, QSocketNotifier::Read);
  QSocketNotifier signalled(catcher.wakeFd(), QSocketNotifier::Read);
  QObject::connect(&typed, &QSocketNotifier::activated, &loop, [&] {
    char c = 0;
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0 || collector.Take(c)) loop.quit();  // the end of the input ends the word too
  });
  QObject::connect(&signalled, &QSocketNotifier::activated, &loop, [&] { loop.quit(); });
  bool refused = false;
  UpdaterWindow& window = interface_->window;
  window.restartButton()->setEnabled(false);
  window.quitButton()->setEnabled(false);
  refusePrompt_ = [&] {
    refused = true;
    loop.quit();
  };
  if (!collector.Complete()) loop.exec();  // an answer of no characters is complete at once
  refusePrompt_ = nullptr;
  window.restartButton()->setEnabled(true);
  window.quitButton()->setEnabled(true);
  if (catcher.Caught() != 0) return {{}, catcher.Caught()};
  if (refused) return {};
  return {collector.word(), 0};
}

// No stream to read: the question in a modal alert of the window. Restart answers "y", Cancel
// nothing; automation answers it as it answers the authentication prompt.
posix::PromptAnswer QtToolkit::AskAnswer(const std::string& prompt,
                                         const posix::EndingSignalCatcher& catcher) {
  AlertPanel panel(AlertParent(), PromptAlertTexts(prompt));
  QSocketNotifier signalled(catcher.wakeFd(), QSocketNotifier::Read);
  QObject::connect(&signalled, &QSocketNotifier::activated, &panel.box(),
                   [&panel] { panel.button(kAlertAlternate)->click(); });
  std::optional<std::int32_t> answer;
  if (options_.alertsAutomated)
    answer = context_.automation.AnswerPrompt() ? kAlertDefault : kAlertAlternate;
  const bool restart = RunModal(panel, "prompt", answer) == kAlertDefault;
  if (catcher.Caught() != 0) return {{}, catcher.Caught()};
  return {restart ? "y" : "", 0};
}

}  // namespace qvn::qt
