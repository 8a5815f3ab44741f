// SPDX-License-Identifier: MIT
#include "platform/ui/text_layout.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <cwchar>

namespace qvn::terminal {
namespace {

bool CtypeIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// wcwidth knows the widths of non-ASCII characters only in a UTF-8 character type. The texts are
// UTF-8 whatever the environment says, so the character type is made UTF-8 once; the catalogues
// are bound to UTF-8, so the looked-up texts stay as they are.
void EnsureUtf8Ctype() {
  static const bool done = [] {
    if (!CtypeIsUtf8()) std::setlocale(LC_CTYPE, "C.UTF-8");
    return true;
  }();
  (void)done;
}

struct Character {
  std::size_t bytes;
  std::size_t columns;
};

// The first character of text (not empty), with its byte length and display width.
Character FirstCharacter(std::string_view text) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t bytes = std::mbrtowc(&wide, text.data(), text.size(), &state);
  if (bytes == 0) return {1, 1};
  if (bytes > text.size()) return {1, 1};  // invalid or cut sequence: one byte, one column
  const int width = ::wcwidth(wide);
  return {bytes, width < 0 ? 1 : static_cast<std::size_t>(width)};
}

// The longest prefix of text within the given columns; on an empty line at least one character,
// so a character wider than the whole line still moves on.
Character PrefixWithin(std::string_view text, std::size_t columns, bool lineEmpty) {
  Character prefix{0, 0};
  while (prefix.bytes < text.size()) {
    const Character next = FirstCharacter(text.substr(prefix.bytes));
    const bool forced = lineEmpty && prefix.bytes == 0;
    if (!forced && prefix.columns + next.columns > columns) break;
    prefix.bytes += next.bytes;
    prefix.columns += next.columns;
  }
  return prefix;
}

class ParagraphWrapper {
 public:
  ParagraphWrapper(std::size_t width, std::vector<std::string>& out) : width_(width), out_(out) {}

  // Words are the pieces between single blanks, so a run of blanks survives inside a line; the
  // blank at a line break is dropped.
  void Add(std::string_view word) {
    std::size_t wordColumns = Columns(word);
    if (wordColumns > width_ && started_ && columns_ + 1 < width_) {
      Append(word, wordColumns);  // a word that must be cut anyway fills this line first
      return;
    }
    if (started_ && columns_ + 1 + wordColumns > width_) {
      Break();
      if (word.empty()) return;
    }
    Append(word, wordColumns);
  }

  void Finish() { out_.push_back(line_); }

 private:
  void Append(std::string_view word, std::size_t wordColumns) {
    if (started_) {
      line_ += ' ';
      ++columns_;
    }
    started_ = true;
    while (columns_ + wordColumns > width_) {
      const Character cut =
          PrefixWithin(word, width_ > columns_ ? width_ - columns_ : 0, line_.empty());
      line_ += word.substr(0, cut.bytes);
      word.remove_prefix(cut.bytes);
      wordColumns -= cut.columns;
      Break();
      started_ = true;
    }
    line_ += word;
    columns_ += wordColumns;
  }

  void Break() {
    out_.push_back(line_);
    line_.clear();
    columns_ = 0;
    started_ = false;
  }

  std::size_t width_;
  std::vector<std::string>& out_;
  std::string line_;
  std::size_t columns_ = 0;
  bool started_ = false;
};

void WrapParagraph(std::string_view paragraph, std::size_t width, std::vector<std::string>& out) {
  ParagraphWrapper wrapper(width, out);
  std::size_t start = 0;
  while (start <= paragraph.size()) {
    std::size_t space = paragraph.find(' ', start);
    if (space == std::string_view::npos) space = paragraph.size();
    wrapper.Add(paragraph.substr(start, space - start));
    start = space + 1;
  }
  wrapper.Finish();
}

}  // namespace

std::size_t Columns(std::string_view text) {
  EnsureUtf8Ctype();
  std::size_t columns = 0;
  while (!text.empty()) {
    const Character next = FirstCharacter(text);
    columns += next.columns;
    text.remove_prefix(next.bytes);
  }
  return columns;
}

std::vector<std::string> Wrap(std::string_view text, std::size_t width) {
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
