// SPDX-License-Identifier: MIT
// Text layout of the terminal toolkit: wrapping by display columns, and control characters kept
// from the terminal.
#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminal_screen.h"

namespace qvn::terminal {
namespace {

using Lines = std::vector<std::string>;

TEST(TextLayoutTest, WrapsAtBlanksWithinTheWidth) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t width;
    Lines lines;
  } cases[] = {
      {"fits", "one two", 10, {"one two"}},
      {"breaks between words", "one two three", 7, {"one two", "three"}},
      {"line feeds and empty lines kept", "a\n\nb\n", 10, {"a", "", "b", ""}},
      {"a word longer than the width is cut", "abcdefghij k", 4, {"abcd", "efgh", "ij k"}},
      {"a word that must be cut fills the line it starts on",
       "ab cdefghij",
       5,
       {"ab cd", "efghi", "j"}},
      {"a run of blanks inside a line stays", "3.  Click OK.", 20, {"3.  Click OK."}},
      {"the blank at the break is dropped", "aaa bbb", 3, {"aaa", "bbb"}},
      {"characters, not bytes",
       "\xC3\xA9t\xC3\xA9 \xC3\xA0 Paris",
       7,
       {"\xC3\xA9t\xC3\xA9 \xC3\xA0", "Paris"}},
      {"a long UTF-8 word is cut between characters",
       "\xC3\xA9\xC3\xA9\xC3\xA9",
       2,
       {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
      {"empty text", "", 10, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.lines) << c.name;
}

TEST(TextLayoutTest, ColumnsAreDisplayWidthsNotCharactersOrBytes) {
  // The test program starts in the C locale, so this also covers the switch to a UTF-8 one.
  struct Case {
    const char* name;
    std::string text;
    std::size_t columns;
  } cases[] = {
      {"ASCII", "QVN 1.0", 7},
      {"accented letters", "\xC3\xA9t\xC3\xA9", 3},
      {"double-width Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", 4},  // two kanji
      {"full-width parenthesis", "\xEF\xBC\x88", 2},
      {"a combining accent takes none", "e\xCC\x81", 1},
      {"an invalid byte takes one",
       "a\xFF"
       "b",
       3},
      {"a cut sequence takes one a byte", "a\xE6\x97", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(Columns(c.text), c.columns) << c.name;
}

// True when text is whole UTF-8 characters: no line starts or ends inside one.
bool WholeCharacters(const std::string& text) {
  std::size_t expected = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (expected > 0) {
      if ((byte & 0xC0) != 0x80) return false;
      --expected;
    } else if (byte >= 0xF0) {
      expected = 3;
    } else if (byte >= 0xE0) {
      expected = 2;
    } else if (byte >= 0xC0) {
      expected = 1;
    } else if (byte >= 0x80) {
      return false;
    }
  }
  return expected == 0;
}

TEST(TextLayoutTest, JapaneseWrapsWithinTheWidthWithoutSplittingACharacter) {
  // From the Japanese instructions: blanks are rare, most breaks fall between characters.
  const std::string text =
      "2. \xE3\x80\x8CQVN Firmware Update\xE3\x80\x8D\xE3\x82\xA6\xE3\x82\xA4\xE3\x83"
      "\xB3\xE3\x83\x89\xE3\x82\xA6\xE3\x81\xA7\xE3\x80\x8C\xE5\x86\x8D\xE8\xB5\xB7"
      "\xE5\x8B\x95\xE3\x80\x8D\xE3\x82\x92\xE3\x82\xAF\xE3\x83\xAA\xE3\x83\x83\xE3"
      "\x82\xAF\xE3\x81\x97\xE3\x80\x81\xE3\x82\xB3\xE3\x83\xB3\xE3\x83\x94\xE3\x83"
      "\xA5\xE3\x83\xBC\xE3\x82\xBF\xE3\x81\x8C\xE5\x86\x8D\xE8\xB5\xB7\xE5\x8B\x95"
      "\xE3\x81\x99\xE3\x82\x8B\xE3\x81\xBE\xE3\x81\xA7\xE5\xBE\x85\xE3\x81\xA1\xE3"
      "\x81\xBE\xE3\x81\x99\xE3\x80\x82";
  for (std::size_t width : {1u, 2u, 3u, 7u, 10u, 20u, 41u, 200u}) {
    const Lines lines = Wrap(text, width);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_TRUE(WholeCharacters(line)) << "width " << width << ": " << line;
      // A double-width character alone may overflow a line of one column; nothing else may.
      if (width > 1) {
        EXPECT_LE(Columns(line), width) << "width " << width << ": " << line;
      }
      joined += line;
    }
    std::string unbroken = text;
    std::erase(unbroken, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, unbroken) << "width " << width;
  }
  EXPECT_EQ(Wrap("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 4),
            (Lines{"\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E"}));
  // A word that fits a line of its own moves there whole; a longer one fills the line first.
  // Ideographs break between any two of them, so the line after a blank is filled too.
  EXPECT_EQ(Wrap("a \xE6\x97\xA5\xE6\x9C\xAC", 4), (Lines{"a \xE6\x97\xA5", "\xE6\x9C\xAC"}));
}

// Where the Unicode line-breaking rules allow a break, and where they (or the terminal's own rule
// for addresses) do not.
TEST(TextLayoutTest, LinesBreakWhereTheLineBreakingRulesAllow) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t width;
    Lines lines;
  } cases[] = {
      // 再起動します。 at 12 columns would leave "。" alone at the start of the next line.
      {"no ideographic full stop at a line's start",
       "\xE5\x86\x8D\xE8\xB5\xB7\xE5\x8B\x95\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82",
       12,
       {"\xE5\x86\x8D\xE8\xB5\xB7\xE5\x8B\x95\xE3\x81\x97\xE3\x81\xBE",
        "\xE3\x81\x99\xE3\x80\x82"}},
      // 再起動、次 at 6 columns: "、" stays with the word before it.
      {"no ideographic comma at a line's start",
       "\xE5\x86\x8D\xE8\xB5\xB7\xE5\x8B\x95\xE3\x80\x81\xE6\xAC\xA1",
       6,
       {"\xE5\x86\x8D\xE8\xB5\xB7", "\xE5\x8B\x95\xE3\x80\x81\xE6\xAC\xA1"}},
      // コンピューター at 8 columns: neither "ー" nor the small "ュ" starts a line.
      {"no prolonged sound mark or small kana at a line's start",
       "\xE3\x82\xB3\xE3\x83\xB3\xE3\x83\x94\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xBF\xE3\x83\xBC",
       8,
       {"\xE3\x82\xB3\xE3\x83\xB3", "\xE3\x83\x94\xE3\x83\xA5\xE3\x83\xBC",
        "\xE3\x82\xBF\xE3\x83\xBC"}},
      {"a version stays whole", "QVN 1.23f17 to 1.23f20", 12, {"QVN 1.23f17", "to 1.23f20"}},
      {"a version with a build name breaks after its hyphen",
       "1.23f16-engineering",
       12,
       {"1.23f16-", "engineering"}},
      {"a web address stays whole where it fits a line",
       "see https://support.vorlix.example/qvn?x=1 now",
       40,
       {"see", "https://support.vorlix.example/qvn?x=1", "now"}},
      {"a web address wider than a line is cut",
       "at https://support.vorlix.example/",
       20,
       {"at https://support.v", "orlix.example/"}},
      {"a long word fills the line it starts on",
       "Firmwareaktualisierungsprogramm starten",
       20,
       {"Firmwareaktualisieru", "ngsprogramm starten"}},
      {"a parenthesis stays with its words at 40 columns",
       "Type a number and press Return (Return alone: 1): ",
       40,
       {"Type a number and press Return (Return", "alone: 1): "}},
      {"the flasher's warning at 20 columns",
       "Do not power off the machine until the flasher has finished.",
       20,
       {"Do not power off the", "machine until the", "flasher has", "finished."}},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.lines) << c.name;
}

TEST(TextLayoutTest, ControlCharactersReachTheTerminalOnlyAsVisibleText) {
  EXPECT_EQ(Printable("clear\x1b[2J screen"), "clear^[[2J screen");
  EXPECT_EQ(Printable("bell\x07 del\x7f"), "bell^G del^?");
  EXPECT_EQ(Printable("tab\there\nnext"), "tab here\nnext");
  EXPECT_EQ(Printable("csi\xC2\x9B"
                      "31m"),
            "csi\xEF\xBF\xBD"
            "31m");
  EXPECT_EQ(Printable("100% %@ \xC3\xA9"), "100% %@ \xC3\xA9");
}

TEST(TerminalScreenTest, TheWindowShowsItsTitleVisibleLabelsAndInstructions) {
  const WindowPicture window{
      "QVN Firmware Update 1.0",
      {{"Current:", "1.23f17", false}, {"New:", "1.23f20", false}, {"Secondary:", "1.23f16", true}},
      "Step one.\n\nStep two."};
  const std::string drawn = DrawWindow(window, 40);
  EXPECT_NE(drawn.find("== QVN Firmware Update 1.0 ============="), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("  Current: 1.23f17\n  New:     1.23f20\n"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("Secondary"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("  Step one.\n\n  Step two.\n"), std::string::npos) << drawn;
}

TEST(TerminalScreenTest, AVersionTooLongForItsColumnGoesUnderItsCaptionWithinTheWidth) {
  const std::string longVersion =
      "1.23f16-engineering-build-for-the-secondary-controller-of-the-prototype-board-C";
  const WindowPicture window{"QVN Firmware Update 1.0",
                             {{"Current:", "1.23f17", false}, {"Secondary:", longVersion, false}},
                             ""};
  for (const std::size_t width : {30UL, 40UL, 60UL}) {
    const std::string drawn = DrawWindow(window, width);
    EXPECT_NE(drawn.find("  Current:   1.23f17\n  Secondary:\n    1.23f16-"), std::string::npos)
        << drawn;
    std::size_t start = 0;
    std::string value;
    for (std::size_t end; (end = drawn.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string row = drawn.substr(start, end - start);
      EXPECT_LE(Columns(row), width) << row;
      if (row.rfind("    ", 0) == 0) value += row.substr(4);
    }
    EXPECT_EQ(value, longVersion) << drawn;  // whole, in the rows under its caption
  }
  EXPECT_NE(DrawWindow(window, 100).find("  Secondary: " + longVersion + "\n"), std::string::npos);
}

TEST(TerminalScreenTest, ChoicesAreNumberedLetteredAndWrapped) {
  EXPECT_EQ(DrawChoices({"OK", "Cancel"}, 80), "  [1 o] OK   [2 c] Cancel\n");
  EXPECT_EQ(DrawChoices({"Restart", "Print", "About"}, 28),
            "  [1 r] Restart\n  [2 p] Print   [3 a] About\n");
}

// The rule, the texts, the choices and the prompt of an alert are wrapped alike: no row wider than
// the terminal, no word cut in two.
TEST(TerminalScreenTest, AnAlertFitsTwentyAndFortyColumnsWithEveryWordWhole) {
  const std::string title = "QVN Firmware Update";
  const std::string message = "Are you sure you want to quit the updater?";
  const std::string informative = "Version 1.23f20 stays staged for the next restart.";
  const std::string prompt = "Type a number and press Return (Return alone: 1): ";
  const std::vector<Choice> choices = {"Withdraw Update", "Cancel"};
  for (const std::size_t width : {20UL, 40UL}) {
    const std::string drawn = DrawAlert(title, message, informative, width) +
                              DrawChoices(choices, width) + PromptBlock(prompt, width);
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = drawn.find('\n', start)) != std::string::npos; start = end + 1)
      rows.push_back(drawn.substr(start, end - start));
    rows.push_back(drawn.substr(start));
    EXPECT_EQ(rows.back().back(), ' ') << "the answer is typed after the prompt";
    for (const std::string& row : rows) EXPECT_LE(Columns(row), width) << row;
    for (const std::string& text : {title, message, informative, prompt, std::string("Withdraw")})
      for (std::size_t at = 0, blank; at < text.size(); at = blank + 1) {
        blank = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, blank - at);
        EXPECT_TRUE(std::any_of(
            rows.begin(), rows.end(),
            [&](const std::string& row) { return row.find(word) != std::string::npos; }))
            << width << " columns: \"" << word << "\" cut in\n"
            << drawn;
      }
  }
}

TEST(TerminalScreenTest, EachChoiceGetsALetterNoOtherChoiceOnTheScreenHas) {
  struct Case {
    std::vector<Choice> choices;
    std::vector<char> letters;
  } cases[] = {
      {{"Restart", "Print", "About", "Quit"}, {'r', 'p', 'a', 'q'}},
      {{"Allow", "Cancel"}, {'a', 'c'}},
      {{"Open URL", "OK"}, {'o', 'k'}},             // the second takes its next unused letter
      {{"Save", "Skip", "Stop"}, {'s', 'k', 't'}},  // and the third its own
      {{"Über", "Übernehmen"}, {'b', 'e'}},         // letters beyond ASCII are passed over
      // A title without an ASCII letter takes its English title's, else the alphabet's.
      {{{"再起動", "Restart"}, {"プリント", "Print"}, {"情報", "About"}, {"終了", "Quit"}},
       {'r', 'p', 'a', 'q'}},
      {{{"許可", "Allow"}, {"キャンセル", "Cancel"}}, {'a', 'c'}},
      {{{"Neu starten", "Restart"}, {"Beenden", "Quit"}}, {'n', 'b'}},  // own letters come first
      {{{"終了", "Quit"}, "Quelle"}, {'u', 'q'}},  // and are not taken by an English one
      {{"OK", "ok", "42"}, {'o', 'k', 'a'}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChoiceLetters(c.choices), c.letters) << c.choices[0].title;
  EXPECT_EQ(DrawChoices({"OK", "ok", "42"}, 80), "  [1 o] OK   [2 k] ok   [3 a] 42\n");
}

}  // namespace
}  // namespace qvn::terminal
