// SPDX-License-Identifier: MIT
// Automated runs: the alert answers (QVN_ALERT_ANSWERS) and the user actions (QVN_ACTIONS), and the
// pieces every toolkit shares to honour them: running the actions against the controller, the
// terminate request, the idle end and the end of the process.
//
// An automation answer that cannot be used (unreadable, an unknown action, an answer naming a
// button the alert does not show) stops the program with exit status 3 and one line on standard
// error: one read at the start is reported up to main, one met in an alert ends the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui_toolkit.h"
#include "support/exit_status.h"
#include "support/result.h"

namespace qvn {

class Transcript;

enum class UserAction { kStartUpdate, kCancel, kPrint, kAbout, kQuit, kWithdrawUpdate };

// "1", "0", "-1", "default", "alternate", "other", comma-separated; the empty text is no answers.
Result<std::vector<std::int32_t>> ParseAlertAnswers(std::string_view text);
// "startUpdate", "cancel", "print", "about", "quit", "withdrawUpdate", comma-separated; the empty
// text is no actions.
Result<std::vector<UserAction>> ParseUserActions(std::string_view text);
std::string_view UserActionName(UserAction action);

// Whether text makes a URL: a scheme (a letter, then letters, digits, "+", "-" or "."), a colon,
// and something after it.
bool MakesUrl(std::string_view text);

class Automation {
 public:
  // Ends the process; a test may give one that unwinds instead (it must not return).
  using ProcessEnd = std::function<void(int status)>;

  Automation(Transcript& transcript, std::vector<std::int32_t> alertAnswers,
             std::optional<std::vector<UserAction>> actions, ProcessEnd end = {});

  // Reads QVN_ALERT_ANSWERS and QVN_ACTIONS; the line of the first that cannot be read.
  static Result<Automation> FromEnvironment(Transcript& transcript);

  // The alert results in turn from the next alert on, as QVN_ALERT_ANSWERS gives them; once used
  // up, each further alert is answered with 1.
  void SetAlertAnswers(std::vector<std::int32_t> answers);

  // The next alert result. The default button is always shown; the alternate and other buttons
  // only when the alert has them. An answer for a button that is not shown stops the program.
  std::int32_t AnswerAlert(bool hasAlternate, bool hasOther);
  // The host's authentication prompt (Allow, Cancel): the next answer, 1 Allow, 0 Cancel.
  bool AnswerPrompt();

  // Whether QVN_ACTIONS was set at all, even to the empty text.
  bool ActionsSet() const { return actions_.has_value(); }
  // Whether alerts are answered by automation rather than by a person: QVN_ALERT_ANSWERS or
  // QVN_ACTIONS was set (even to the empty text).
  bool AlertsAutomated() const { return answersSet_ || ActionsSet(); }
  const std::vector<UserAction>& Actions() const;

  // Does one action as the window's controls and menu items do; kQuit is application.Terminate.
  static void RunAction(UserAction action, ApplicationDelegate& delegate, Application& application,
                        Sender sender);
  void RunActions(ApplicationDelegate& delegate, Application& application, Sender sender);

  // The terminate request: asks the delegate and records the answer; on kTerminateNow runs the
  // will-terminate handler and ends the process with status 0; otherwise returns.
  void RequestTerminate(ApplicationDelegate& delegate, Application& application);
  // No more automated actions: records idle and ends with status 0, without the termination
  // handlers.
  [[noreturn]] void GoIdle();
  // One line on standard error, then the end with status 3. An answer is asked for from inside a
  // modal alert or prompt that the toolkit runs in its event loop for the controller, which must
  // have one: there is none to give it, and no status or exception may carry the failure back to
  // main through the toolkit's loop (the Qt one forbids it), so the process ends here.
  [[noreturn]] void Fail(const std::string& message);
  [[noreturn]] void EndProcess(int status);

  Transcript& transcript() { return transcript_; }

 private:
  std::int32_t NextAnswer();

  Transcript& transcript_;
  std::vector<std::int32_t> answers_;
  bool answersSet_ = false;
  std::size_t nextAnswer_ = 0;
  std::optional<std::vector<UserAction>> actions_;
  ProcessEnd end_;
};

}  // namespace qvn
