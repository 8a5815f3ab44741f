// SPDX-License-Identifier: MIT
#include "platform/automation/automation.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "platform/automation/transcript.h"
#include "posix/process_end.h"
#include "support/automation_variables.h"
#include "support/blank_text.h"
#include "support/message_line.h"
#include "support/report_line.h"

namespace qvn {
namespace {

// One row of a word table. ParseList searches rows by text, and UserActionName goes the other way,
// from value to text.
template <typename Value>
struct Named {
  std::string_view text;
  Value value;
};

// Each result has a numeral and a word. Items are matched as exact text, not as numbers, so "+1"
// or "01" is refused.
constexpr std::array<Named<std::int32_t>, 6> kAnswerNames{{{"1", kAlertDefault},
                                                           {"0", kAlertAlternate},
                                                           {"-1", kAlertOther},
                                                           {"default", kAlertDefault},
                                                           {"alternate", kAlertAlternate},
                                                           {"other", kAlertOther}}};

// A new UserAction needs a row here as well as a case in RunAction: without the row it cannot be
// parsed and its name comes out empty.
constexpr std::array<Named<UserAction>, 6> kActionNames{
    {{"startUpdate", UserAction::kStartUpdate},
     {"cancel", UserAction::kCancel},
     {"print", UserAction::kPrint},
     {"about", UserAction::kAbout},
     {"quit", UserAction::kQuit},
     {"withdrawUpdate", UserAction::kWithdrawUpdate}}};

// The comma-separated items of text; the empty (or blank) text has none.
std::vector<std::string_view> Items(std::string_view text) {
  std::vector<std::string_view> items;
  // Without this return the loop would yield one empty item for blank text, and ParseList would
  // refuse it.
  if (TrimBlanks(text).empty()) return items;
  for (;;) {
    const auto comma = text.find(',');
    // For the last item comma is npos, and substr then takes the whole rest. "1, ,0" gives three
    // items, the middle one empty, which ParseList refuses; a trailing comma does the same.
    items.push_back(TrimBlanks(text.substr(0, comma)));
    if (comma == std::string_view::npos) return items;
    text.remove_prefix(comma + 1);
  }
}

// An item as a message quotes it, on one line: a control character is written as \n, \r, \t or
// \xNN.
std::string Quoted(std::string_view item) {
  return "\"" + EscapeControlBytes(item, TabEscape::kEscape) + "\"";
}

// Looks each item up in names; refuses with a message naming the first unknown item.
template <typename Value, std::size_t N>
Result<std::vector<Value>> ParseList(std::string_view text,
                                     const std::array<Named<Value>, N>& names,
                                     std::string_view variable, std::string_view kind) {
  // All or nothing: one unknown item discards the values gathered before it.
  std::vector<Value> values;
  for (const auto item : Items(text)) {
    const auto found = std::find_if(names.begin(), names.end(),
                                    [&](const Named<Value>& name) { return name.text == item; });
    if (found == names.end()) {
      std::string known;
      for (const auto& name : names) known += (known.empty() ? "" : ", ") + std::string(name.text);
      return Fail(std::string(variable) + ": " + Quoted(item) + " is not " + std::string(kind) +
                  " (" + known + ")");
    }
    values.push_back(found->value);
  }
  return values;
}

// Names the two buttons that an alert may lack. The default button does not get here, because
// AnswerAlert counts it as shown.
std::string_view ButtonName(std::int32_t result) {
  return result == kAlertAlternate ? "alternate" : "other";
}

}  // namespace

Result<std::vector<std::int32_t>> ParseAlertAnswers(std::string_view text) {
  return ParseList(text, kAnswerNames, kAlertAnswersVariable, "an alert answer");
}

Result<std::vector<UserAction>> ParseUserActions(std::string_view text) {
  return ParseList(text, kActionNames, kActionsVariable, "a user action");
}

std::string_view UserActionName(UserAction action) {
  for (const auto& name : kActionNames)
    if (name.value == action) return name.text;
  return {};
}

bool MakesUrl(std::string_view text) {
  const auto colon = text.find(':');
  // Refuses ":x", which has no scheme, and "mailto:", which has nothing after the colon. Empty
  // text has no colon and leaves here too, so text[0] below is within bounds.
  if (colon == 0 || colon == std::string_view::npos || colon + 1 == text.size()) return false;
  // Plain ASCII ranges keep the result independent of the locale.
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(text[0])) return false;
  return std::all_of(
      text.begin() + 1, text.begin() + static_cast<std::ptrdiff_t>(colon), [&](char c) {
        return letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
      });
}

Automation::Automation(Transcript& transcript, std::vector<std::int32_t> alertAnswers,
                       std::optional<std::vector<UserAction>> actions, ProcessEnd end)
    : transcript_(transcript),
      answers_(std::move(alertAnswers)),
      actions_(std::move(actions)),
      end_(std::move(end)) {}

Result<Automation> Automation::FromEnvironment(Transcript& transcript) {
  // Starts with no answers and actions unset, so that a variable absent from the environment
  // leaves its part unautomated.
  Automation automation(transcript, {}, std::nullopt);
  if (const char* answers = std::getenv(kAlertAnswersVariable)) {
    auto parsed = ParseAlertAnswers(answers);
    if (!parsed) return std::move(parsed).error();
    // Goes through the setter because the constructor does not set answersSet_; an empty variable
    // thus still counts as automated alerts.
    automation.SetAlertAnswers(std::move(*parsed));
  }
  if (const char* actions = std::getenv(kActionsVariable)) {
    auto parsed = ParseUserActions(actions);
    if (!parsed) return std::move(parsed).error();
    // An empty list differs from nullopt here: ActionsSet answers true for it.
    automation.actions_ = std::move(*parsed);
  }
  return automation;
}

void Automation::SetAlertAnswers(std::vector<std::int32_t> answers) {
  answers_ = std::move(answers);
  answersSet_ = true;
  // The new list starts at its first answer, however many of the old one were used.
  nextAnswer_ = 0;
}

std::int32_t Automation::NextAnswer() {
  // The index stops at the end of the list, so every further call gives the default.
  if (nextAnswer_ >= answers_.size()) return kAlertDefault;
  return answers_[nextAnswer_++];
}

std::int32_t Automation::AnswerAlert(bool hasAlternate, bool hasOther) {
  const std::int32_t answer = NextAnswer();
  // A default answer passes for any alert, including one given because the list ran out.
  const bool shown = answer == kAlertDefault || (answer == kAlertAlternate && hasAlternate) ||
                     (answer == kAlertOther && hasOther);
  // Fail does not return. NextAnswer has already moved the index, so it serves as a count from 1:
  // with "0,-1" and a second alert lacking the other button, the message names answer 2 (-1).
  if (!shown)
    Fail(std::string(kAlertAnswersVariable) + ": answer " + std::to_string(nextAnswer_) + " (" +
         std::to_string(answer) + ") names the " + std::string(ButtonName(answer)) +
         " button, which the alert does not show");
  return answer;
}

bool Automation::AnswerPrompt() {
  // Prompts and alerts draw on the same list in the order they appear. With "1,0", an alert
  // followed by this prompt gives the default button, then Cancel. A used-up list means Allow.
  const std::int32_t answer = NextAnswer();
  if (answer == kAlertOther)
    Fail(std::string(kAlertAnswersVariable) + ": answer " + std::to_string(nextAnswer_) +
         " (-1) names the other button, which the authentication prompt does not show");
  return answer == kAlertDefault;
}

const std::vector<UserAction>& Automation::Actions() const {
  // Static, so that the returned reference outlives the call when no actions were set.
  static const std::vector<UserAction> kNone;
  return actions_ ? *actions_ : kNone;
}

void Automation::RunAction(UserAction action, ApplicationDelegate& delegate,
                           Application& application, Sender sender) {
  switch (action) {
    case UserAction::kStartUpdate:
      return delegate.startUpdate(sender);
    case UserAction::kCancel:
      return delegate.cancel(sender);
    case UserAction::kPrint:
      return delegate.print(sender);
    case UserAction::kAbout:
      return delegate.showAboutBox(sender);
    case UserAction::kQuit:
      return application.Terminate(sender);
    case UserAction::kWithdrawUpdate:
      return delegate.withdrawUpdate(sender);
  }
}

void Automation::RunActions(ApplicationDelegate& delegate, Application& application,
                            Sender sender) {
  // Walks the stored list in place and in order, so an action must not replace it while this runs.
  for (const UserAction action : Actions()) RunAction(action, delegate, application, sender);
}

void Automation::RequestTerminate(ApplicationDelegate& delegate, Application& application) {
  const unsigned answer = delegate.applicationShouldTerminate(application);
  // The answer is recorded even when the delegate refuses or postpones the end.
  transcript_.Terminate(answer);
  if (answer != kTerminateNow) return;
  transcript_.WillTerminate();
  delegate.applicationWillTerminate(Notification{});
  // Recorded before EndProcess, which does not come back, and after the delegate's handler, so
  // whatever the handler records comes first.
  transcript_.Exit(0);
  EndProcess(0);
}

void Automation::GoIdle() {
  transcript_.Idle();
  EndProcess(0);
}

void Automation::Fail(const std::string& message) {
  std::cerr << ReportLine(kUpdaterProgram, message) << std::endl;
  EndProcess(kExitUnusableAutomation);
}

void Automation::EndProcess(int status) {
  // A given end must unwind, for example by throwing. If none was given, or it returns after all,
  // the next call ends the process, which keeps the promise of [[noreturn]].
  if (end_) end_(status);
  posix::EndProcessNow(status);
}

}  // namespace qvn
