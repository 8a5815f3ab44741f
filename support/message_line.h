// Messages on standard error are one line of bounded length, whatever outside text they quote (an
// automation variable, a key of machine.json, a path): control bytes are shown as escapes and an
// overlong text loses its middle.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvn {

inline constexpr std::size_t kMaxMessageLength = 300;

// Whether a tab is kept as it is (a message line keeps it) or written as \t (a quoted item shows
// every control byte).
enum class TabEscape { kKeep, kEscape };

// Control bytes written as \n, \r, \t (as tab says) or \xHH; everything else, a backslash
// included, as it is.
std::string EscapeControlBytes(std::string_view text, TabEscape tab = TabEscape::kKeep);

// The text escaped, then, when longer than maxLength, its start and end around " ... ", cut at
// whole UTF-8 characters.
std::string MessageLine(std::string_view text, std::size_t maxLength = kMaxMessageLength);

}  // namespace qvn
