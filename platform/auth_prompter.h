// SPDX-License-Identifier: MIT
// The host's own authentication prompt. When the machine leaves the administrator right to the
// person at it, the host asks through the toolkit; the prompt is the host's, not an alert of the
// updater (the host records it, the toolkit does not). Buttons: Allow and Cancel, the default.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "posix/prompt_answer.h"

namespace qvn {

class AuthPrompter {
 public:
  virtual ~AuthPrompter() = default;
  // Answers true for Allow, false for Cancel.
  virtual bool PromptForRight(const std::string& message, const std::string& informative) = 0;
  // The restart's text prompt, asked where the person is; catcher catches the ending signals, which
  // end the wait. nullopt leaves the prompt and its answer to the standard streams, as a terminal
  // has them.
  virtual std::optional<posix::PromptAnswer> AnswerTextPrompt(
      const std::string& /*prompt*/, std::size_t /*maxLength*/,
      const posix::EndingSignalCatcher& /*catcher*/) {
    return std::nullopt;
  }
};

}  // namespace qvn
