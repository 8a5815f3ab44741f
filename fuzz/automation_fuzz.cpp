// SPDX-License-Identifier: MIT
// The automation variables: QVN_ALERT_ANSWERS and QVN_ACTIONS are either read whole or refused
// with one line naming the variable, and the actions read back from their own names.
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/automation/automation.h"
#include "support/automation_variables.h"

namespace {

void CheckRefusal(std::string_view variable, const std::string& error) {
  FUZZ_CHECK(error.starts_with(variable));
  FUZZ_CHECK(error.find('\n') == std::string::npos);
}

void CheckAnswers(std::string_view text) {
  const auto answers = qvn::ParseAlertAnswers(text);
  if (!answers) return CheckRefusal(qvn::kAlertAnswersVariable, answers.error().message);
  for (const std::int32_t answer : *answers) FUZZ_CHECK(answer >= -1 && answer <= 1);
}

void CheckActions(std::string_view text) {
  const auto actions = qvn::ParseUserActions(text);
  if (!actions) return CheckRefusal(qvn::kActionsVariable, actions.error().message);
  std::string names;
  for (const qvn::UserAction action : *actions)
    names += (names.empty() ? "" : ",") + std::string(qvn::UserActionName(action));
  const auto again = qvn::ParseUserActions(names);
  FUZZ_CHECK(again && *again == *actions);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = qvn::fuzz::AsText(data, size);
  CheckAnswers(text);
  CheckActions(text);
  qvn::MakesUrl(text);
  return 0;
}
