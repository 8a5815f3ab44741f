// SPDX-License-Identifier: MIT
#include "controller/login_item_scripts.h"

#include "support/text_format.h"

namespace qvn {
namespace {

// Builds the login-item scripts as text and runs none of them. Each builder escapes its argument
// before filling it into the quoted %@ slot, so the template's own quotes stay as delimiters.
constexpr const char* kExistsScript =
    "tell application \"Loginkeeper\"\n exists login item \"%@\"\n end tell";
constexpr const char* kDeleteScript =
    "tell application \"Loginkeeper\"\n delete login item \"%@\"\n end tell";
constexpr const char* kRegisterScript =
    "tell application \"Loginkeeper\"\n make new login item at end of login items with properties "
    "{path:\"%@\"}\n end tell";

}  // namespace

std::string EscapeScriptString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Without the backslash case, a name ending in a backslash would escape the closing quote. The
    // three characters a"b come out as the four a\"b.
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string LoginItemExistsScript(std::string_view name) {
  return FormatText(kExistsScript, {EscapeScriptString(name)});
}

std::string LoginItemDeleteScript(std::string_view name) {
  return FormatText(kDeleteScript, {EscapeScriptString(name)});
}

std::string LoginItemRegisterScript(std::string_view bundlePath) {
  return FormatText(kRegisterScript, {EscapeScriptString(bundlePath)});
}

}  // namespace qvn
