// SPDX-License-Identifier: MIT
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

// The control characters that drive a terminal: the C0 bytes, DEL, and the C1 controls U+0080 to
// U+009F, which UTF-8 writes as the two bytes C2 80 to C2 9F (U+009B alone starts an escape
// sequence on many terminals).
bool IsControlByte(char c);
// How many bytes of a control character start text: 1 (C0, DEL), 2 (C1) or 0 (none).
std::size_t ControlCharacterAt(std::string_view text);
bool HoldsControlCharacter(std::string_view text);

// Control characters written as \n, \r, \t (as tab says) or \xHH for each of their bytes (a C1
// control as \xc2\x9b); everything else, a backslash and bytes that are not UTF-8 included, as it
// is.
std::string EscapeControlBytes(std::string_view text, TabEscape tab = TabEscape::kKeep);

// The text escaped, then, when longer than maxLength, its start and end around " ... ", cut at
// whole UTF-8 characters.
std::string MessageLine(std::string_view text, std::size_t maxLength = kMaxMessageLength);

}  // namespace qvn
