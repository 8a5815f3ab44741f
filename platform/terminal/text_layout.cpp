/*
 * Wraps UTF-8 text to a width counted in characters, not bytes. Wrap splits the text at line feeds
 * and passes each paragraph to WrapParagraph, which appends to one shared list of lines. Measuring
 * and cutting use the same test for where a character starts, so a cut never splits a valid
 * sequence.
 */
#include "platform/terminal/text_layout.h"

namespace qvn::terminal {
namespace {

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The byte length of the first n characters of text.
std::size_t PrefixBytes(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t chars = 0; i < text.size(); ++i) {
    // Stops at the first byte of character n: a two-byte character followed by "a", with n = 1,
    // gives 2.
    if (!IsContinuation(text[i]) && chars++ == n) break;
  }
  return i;
}

// Words are the pieces between single blanks, so a run of blanks survives inside a line; the
// blank at a line break is dropped.
void WrapParagraph(std::string_view paragraph, std::size_t width, std::vector<std::string>& out) {
  std::string line;
  std::size_t lineColumns = 0;
  bool lineStarted = false;
  std::size_t start = 0;
  // With <= an empty paragraph still passes once and yields its empty line.
  while (start <= paragraph.size()) {
    std::size_t space = paragraph.find(' ', start);
    if (space == std::string_view::npos) space = paragraph.size();
    std::string_view word = paragraph.substr(start, space - start);
    start = space + 1;
    std::size_t wordColumns = Columns(word);
    if (lineStarted && lineColumns + 1 + wordColumns > width) {
      out.push_back(line);
      line.clear();
      lineColumns = 0;
      lineStarted = false;
      if (word.empty()) continue;
    }
    // No line is open here, since a word this wide has just closed it. At width 4, "abcdefghij"
    // gives "abcd" and "efgh", and "ij" starts the next line.
    while (wordColumns > width) {
      const std::size_t cut = PrefixBytes(word, width);
      out.emplace_back(word.substr(0, cut));
      word.remove_prefix(cut);
      wordColumns -= width;
    }
    if (lineStarted) {
      line += ' ';
      ++lineColumns;
    }
    line += word;
    lineColumns += wordColumns;
    lineStarted = true;
  }
  out.push_back(line);
}

}  // namespace

std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (char byte : text)
    if (!IsContinuation(byte)) ++columns;
  return columns;
}

std::vector<std::string> Wrap(std::string_view text, std::size_t width) {
  // A width of 0 would cut no bytes and loop forever.
  if (width == 0) width = 1;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? end : end - start);
    WrapParagraph(paragraph, width, lines);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace qvn::terminal
