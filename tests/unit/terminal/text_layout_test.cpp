// Text layout of the terminal toolkit: wrapping by characters, and control characters kept from
// the terminal.
#include "platform/terminal/text_layout.h"

#include <gtest/gtest.h>

#include "platform/terminal/terminal_screen.h"

namespace qvn::terminal {
namespace {

using Lines = std::vector<std::string>;

// Width is counted in characters: the first line of the accented row has 5 of them in 8 bytes, so
// counting bytes would break it too early for a width of 7. A word that is too long is cut, and
// its rest shares a line with the next word, as "ij k" does. Empty text still gives one empty
// line.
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

// Control characters become a caret and the character 0x40 away: 0x1b gives ^[ and 0x7f gives ^?.
// A tab turns into one blank, and a line feed stays. U+009B, a one-character form of the escape
// sequence opener, is replaced by U+FFFD. Percent signs pass unchanged, because the text is no
// format.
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
  // The third label is marked hidden. Its caption is longer than the others, so it would also
  // widen the caption column if it were still measured.
  const WindowPicture window{
      "QVN Firmware Update 1.0",
      {{"Current:", "1.23f17", false}, {"New:", "1.23f20", false}, {"Secondary:", "1.23f16", true}},
      "Step one.\n\nStep two."};
  const std::string drawn = DrawWindow(window, 40);
  // The rule after the title fills the line up to the width of 40.
  EXPECT_NE(drawn.find("== QVN Firmware Update 1.0 ============="), std::string::npos) << drawn;
  // Values line up behind the longest visible caption: "Current:" has 8 characters, so "New:" is
  // padded to 8 before the separating blank.
  EXPECT_NE(drawn.find("  Current: 1.23f17\n  New:     1.23f20\n"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("Secondary"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("  Step one.\n\n  Step two.\n"), std::string::npos) << drawn;
}

TEST(TerminalScreenTest, ChoicesAreNumberedLetteredAndWrapped) {
  EXPECT_EQ(DrawChoices({"OK", "Cancel"}, 80), "  [1 o] OK   [2 c] Cancel\n");
  // Restart and Print together would need 29 columns, one too many, so the break falls between
  // choices and never inside one. Print and About take 27 and fit.
  EXPECT_EQ(DrawChoices({"Restart", "Print", "About"}, 28),
            "  [1 r] Restart\n  [2 p] Print   [3 a] About\n");
}

// Letters are given out in the order of the titles, in lower case, and a title takes its first
// letter not yet used: after Save has s, Skip gets k and Stop gets t. A choice's letter can
// therefore change when another is put before it.
TEST(TerminalScreenTest, EachChoiceGetsALetterNoOtherChoiceOnTheScreenHas) {
  struct Case {
    std::vector<std::string> titles;
    std::vector<char> letters;
  } cases[] = {
      {{"Restart", "Print", "About", "Quit"}, {'r', 'p', 'a', 'q'}},
      {{"Allow", "Cancel"}, {'a', 'c'}},
      {{"Open URL", "OK"}, {'o', 'k'}},             // the second takes its next unused letter
      {{"Save", "Skip", "Stop"}, {'s', 'k', 't'}},  // and the third its own
      {{"Über", "Übernehmen"}, {'b', 'e'}},         // letters beyond ASCII are passed over
      {{"OK", "ok", "42"}, {'o', 'k', '\0'}},       // no free letter: the number alone
  };
  for (const Case& c : cases) EXPECT_EQ(ChoiceLetters(c.titles), c.letters) << c.titles[0];
  // A choice without a letter shows its number alone, with no blank left inside the brackets.
  EXPECT_EQ(DrawChoices({"OK", "ok", "42"}, 80), "  [1 o] OK   [2 k] ok   [3] 42\n");
}

}  // namespace
}  // namespace qvn::terminal
