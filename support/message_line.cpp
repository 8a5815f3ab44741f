#include "support/message_line.h"

#include "support/hex_text.h"

namespace qvn {
namespace {

constexpr std::string_view kElision = " ... ";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

}  // namespace

std::string EscapeControlBytes(std::string_view text, TabEscape tab) {
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += tab == TabEscape::kEscape ? "\\t" : "\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      line += "\\x";
      AppendHexByte(line, byte);
    } else {
      line += c;
    }
  }
  return line;
}

std::string MessageLine(std::string_view text, std::size_t maxLength) {
  std::string line = EscapeControlBytes(text);
  if (line.size() <= maxLength || maxLength <= kElision.size()) return line;
  const std::size_t keep = (maxLength - kElision.size()) / 2;
  std::size_t headEnd = keep;
  while (headEnd > 0 && IsContinuationByte(line[headEnd])) --headEnd;
  std::size_t tailStart = line.size() - keep;
  while (tailStart < line.size() && IsContinuationByte(line[tailStart])) ++tailStart;
  return line.substr(0, headEnd) + std::string(kElision) + line.substr(tailStart);
}

}  // namespace qvn
