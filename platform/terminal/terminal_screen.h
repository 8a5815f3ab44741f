// SPDX-License-Identifier: MIT
// What the terminal toolkit draws: the window as a block of text, alerts, and numbered choices.
// Every text passes through Printable, so a text can never send the terminal a control sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvn::terminal {

struct ScreenLabel {
  std::string caption;
  std::string value;
  bool hidden = false;
};

struct WindowPicture {
  std::string title;
  std::vector<ScreenLabel> labels;
  std::string instructions;
};

// Control characters (other than the line feed) in caret notation, "^[" for escape; a tab
// becomes a blank.
std::string Printable(std::string_view text);

// Text made printable and wrapped to the width, each line indented and ended by a line feed.
std::string Block(std::string_view text, std::size_t width, std::size_t indentColumns = 0);
// The same for a prompt, whose last line is left open for the answer typed after it.
std::string PromptBlock(std::string_view prompt, std::size_t width);

std::string DrawWindow(const WindowPicture& window, std::size_t width);
// The window's parts: the head (the title's rule, a blank line, the versions shown in a column;
// compact: without the blank line, each value after its caption) and the instructions' lines,
// indented and wrapped to the width (none when there are no instructions).
std::string WindowHead(const WindowPicture& window, std::size_t width, bool compact = false);
std::vector<std::string> InstructionLines(const WindowPicture& window, std::size_t width);
// The compact head's parts, each ended by a line feed: the title's rule, then each shown version.
std::vector<std::string> CompactHeadParts(const WindowPicture& window, std::size_t width);
// Under a rule naming the application: the message, then the informative text below it (left
// out when empty). Compact, for a terminal with no row to spare: without the blank lines and the
// indent, and with the application's name alone where its framed rule would wrap.
std::string DrawAlert(std::string_view application, std::string_view message,
                      std::string_view informative, std::size_t width, bool compact = false);

// A choice as the screen shows it: its title, and the English title its letter key comes from
// when the shown title has no free ASCII letter (as a Japanese one has none); empty: not known.
struct Choice {
  Choice(const char* title) : title(title) {}  // implicit: a plain title is a choice
  Choice(std::string title, std::string english = {})
      : title(std::move(title)), english(std::move(english)) {}
  std::string title;
  std::string english;
};

// The letter key of each choice, lower case and ASCII, none two choices alike: the first letter of
// its title, or when another choice already has that one, the title's next letter that no choice
// has; failing that, the English title's first free letter; failing that, the alphabet's.
std::vector<char> ChoiceLetters(const std::vector<Choice>& choices);

// "  [1 r] Restart   [2 p] Print ..." on as many lines as the width needs.
std::string DrawChoices(const std::vector<Choice>& choices, std::size_t width);

}  // namespace qvn::terminal
