// SPDX-License-Identifier: MIT
#include "support/message_line.h"

#include "support/hex_text.h"

namespace qvn {
namespace {

// Works byte by byte: at each offset the scanners ask whether a control character starts there,
// which lets a two-byte C1 control be handled as one. MessageLine escapes before it measures,
// because one control byte can grow to four characters.
constexpr std::string_view kElision = " ... ";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

}  // namespace

bool IsControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

std::size_t ControlCharacterAt(std::string_view text) {
  if (text.empty()) return 0;
  if (IsControlByte(text[0])) return 1;
  // C2 is always the first byte of a character, so C2 80..9F is U+0080..U+009F wherever it stands.
  if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xc2 &&
      static_cast<unsigned char>(text[1]) <= 0x9f && IsContinuationByte(text[1]))
    return 2;
  return 0;
}

bool HoldsControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (ControlCharacterAt(text.substr(i)) != 0) return true;
  return false;
}

std::string EscapeControlBytes(std::string_view text, TabEscape tab) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const std::size_t control = ControlCharacterAt(text.substr(i));
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += tab == TabEscape::kEscape ? "\\t" : "\t";
    } else if (control == 0) {
      line += c;
    } else {
      for (const char byte : text.substr(i, control)) {
        line += "\\x";
        AppendHexByte(line, static_cast<unsigned char>(byte));
      }
      // The loop's own ++i steps over the last byte. Without this skip the second byte of a C1
      // pair would be tested alone, count as no control and be written raw.
      i += control - 1;
    }
  }
  return line;
}

std::string MessageLine(std::string_view text, std::size_t maxLength) {
  std::string line = EscapeControlBytes(text);
  // A limit of 5 or less has no room for text around the elision, so the line comes back uncut.
  if (line.size() <= maxLength || maxLength <= kElision.size()) return line;
  // For 300 this is (300 - 5) / 2 = 147, so a cut line has at most 299 bytes.
  const std::size_t keep = (maxLength - kElision.size()) / 2;
  // line[headEnd] is the first byte dropped; a continuation byte there means a split character, so
  // the head shrinks.
  std::size_t headEnd = keep;
  while (headEnd > 0 && IsContinuationByte(line[headEnd])) --headEnd;
  std::size_t tailStart = line.size() - keep;
  while (tailStart < line.size() && IsContinuationByte(line[tailStart])) ++tailStart;
  return line.substr(0, headEnd) + std::string(kElision) + line.substr(tailStart);
}

}  // namespace qvn
