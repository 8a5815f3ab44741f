// SPDX-License-Identifier: MIT
#include "platform/ui/text_layout.h"

#include <langinfo.h>
#include <linebreak.h>

#include <algorithm>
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

constexpr char32_t kReplacement = 0xFFFD;

struct Character {
  std::size_t bytes;
  std::size_t columns;
  char32_t code = kReplacement;
};

// The first character of text (not empty), with its byte length and display width.
Character FirstCharacter(std::string_view text) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t bytes = std::mbrtowc(&wide, text.data(), text.size(), &state);
  if (bytes == 0) return {1, 1, 0};
  if (bytes > text.size()) return {1, 1};  // invalid or cut sequence: one byte, one column
  const int width = ::wcwidth(wide);
  return {bytes, width < 0 ? 1 : static_cast<std::size_t>(width), static_cast<char32_t>(wide)};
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

std::vector<Character> Characters(std::string_view text) {
  std::vector<Character> characters;
  while (!text.empty()) {
    characters.push_back(FirstCharacter(text));
    text.remove_prefix(characters.back().bytes);
  }
  return characters;
}

// The small kana and the prolonged sound mark, which Japanese never starts a line with (the
// strict rule, where the library's default lets them start one).
bool JapaneseNonStarter(char32_t c) {
  static constexpr char32_t kSmallKana[] = {0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083,
                                            0x3085, 0x3087, 0x308E, 0x3095, 0x3096, 0x30A1, 0x30A3,
                                            0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7,
                                            0x30EE, 0x30F5, 0x30F6, 0x30FC};
  return std::find(std::begin(kSmallKana), std::end(kSmallKana), c) != std::end(kSmallKana) ||
         (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF70);
}

bool StartsWith(const std::vector<utf32_t>& codes, std::size_t at, std::u32string_view prefix) {
  return codes.size() - at >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), codes.begin() + static_cast<long>(at));
}

// A web address runs from its scheme to the next blank; it is never broken where the line-breaking
// rules would break it (after a slash or a question mark), only cut when it is wider than a line.
void KeepAddressesWhole(const std::vector<utf32_t>& codes, std::vector<char>& breaks) {
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (!StartsWith(codes, i, U"http://") && !StartsWith(codes, i, U"https://") &&
        !StartsWith(codes, i, U"www."))
      continue;
    for (; i + 1 < codes.size() && codes[i + 1] != U' '; ++i) breaks[i] = LINEBREAK_NOBREAK;
  }
}

// After which characters a line may end: the Unicode line-breaking rules (UAX #14), made strict
// for Japanese and holding web addresses together.
std::vector<bool> BreakOpportunities(const std::vector<Character>& characters) {
  static const bool initialised = [] {
    init_linebreak();
    return true;
  }();
  (void)initialised;
  std::vector<utf32_t> codes;
  codes.reserve(characters.size());
  for (const Character& c : characters) codes.push_back(c.code);
  std::vector<char> breaks(codes.size(), LINEBREAK_NOBREAK);
  set_linebreaks_utf32(codes.data(), codes.size(), nullptr, breaks.data());
  KeepAddressesWhole(codes, breaks);
  std::vector<bool> opportunities(codes.size(), false);
  for (std::size_t i = 0; i + 1 < codes.size(); ++i)
    opportunities[i] = breaks[i] != LINEBREAK_NOBREAK && !JapaneseNonStarter(codes[i + 1]);
  return opportunities;
}

class ParagraphWrapper {
 public:
  ParagraphWrapper(std::size_t width, std::vector<std::string>& out) : width_(width), out_(out) {}

  // A piece between two break opportunities; the blanks it ends with hang at a line's end and are
  // dropped at a break, so a run of blanks survives inside a line.
  void Add(std::string_view piece) {
    const std::size_t core = piece.find_last_not_of(' ') + 1;
    std::string_view word = piece.substr(0, core);
    std::size_t wordColumns = Columns(word);
    if (line_.size() == blanks_ && columns_ + wordColumns > width_) {
      line_.clear();  // leading blanks that leave no room for what follows them
      columns_ = blanks_ = 0;
    }
    if (!line_.empty() && columns_ + wordColumns > width_ &&
        !(wordColumns > width_ && columns_ < width_))  // one that must be cut fills this line
      Break();
    while (columns_ + wordColumns > width_) {
      const Character cut =
          PrefixWithin(word, width_ > columns_ ? width_ - columns_ : 0, line_.empty());
      if (cut.bytes == word.size()) break;  // one character wider than the whole line
      line_ += word.substr(0, cut.bytes);
      if (cut.bytes > 0) blanks_ = 0;
      word.remove_prefix(cut.bytes);
      wordColumns -= cut.columns;
      Break();
    }
    line_ += word;
    columns_ += wordColumns;
    line_ += piece.substr(core);
    columns_ += piece.size() - core;
    blanks_ = core == 0 ? blanks_ + piece.size() : piece.size() - core;
  }

  // The last line keeps the blanks it ends with, as a prompt's does.
  void Finish() { out_.push_back(line_); }

 private:
  void Break() {
    out_.push_back(line_.substr(0, line_.size() - blanks_));
    line_.clear();
    columns_ = 0;
    blanks_ = 0;
  }

  std::size_t width_;
  std::vector<std::string>& out_;
  std::string line_;
  std::size_t columns_ = 0;  // of line_, its hanging blanks included
  std::size_t blanks_ = 0;   // the blanks line_ ends with
};

void WrapParagraph(std::string_view paragraph, std::size_t width, std::vector<std::string>& out) {
  const std::vector<Character> characters = Characters(paragraph);
  const std::vector<bool> opportunities = BreakOpportunities(characters);
  ParagraphWrapper wrapper(width, out);
  std::size_t start = 0, end = 0;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    end += characters[i].bytes;
    if (opportunities[i] || i + 1 == characters.size()) {
      wrapper.Add(paragraph.substr(start, end - start));
      start = end;
    }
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
  EnsureUtf8Ctype();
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
