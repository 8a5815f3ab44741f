// SPDX-License-Identifier: MIT
// The three scripts the login-item manager understands: the existence test, the deletion and the
// registration of a login item. The inserted name or path is outside input; it is escaped so that
// it stays inside its quoted string whatever characters it holds.
#pragma once

#include <string>
#include <string_view>

namespace qvn {

// The text as the body of a double-quoted script string: backslash becomes \\ and a double quote
// becomes \"; every other character stays as it is.
std::string EscapeScriptString(std::string_view text);

std::string LoginItemExistsScript(std::string_view name);
std::string LoginItemDeleteScript(std::string_view name);
std::string LoginItemRegisterScript(std::string_view bundlePath);

}  // namespace qvn
