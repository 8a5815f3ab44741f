// SPDX-License-Identifier: MIT
#include "platform/terminal/menu_screen.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <utility>

#include "platform/terminal/tr.h"
#include "platform/ui/text_layout.h"

namespace qvn::terminal {
namespace {

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The forms of the line that says how to page, longest first: framed, plain, the keys alone, and
// when tight (a terminal with no row to spare) the key of Return alone, the page turn a person
// needs most.
std::vector<std::string> PageHints(bool above, bool below, bool tight) {
  std::string lead, keys, forward;
  if (below) {
    lead = Tr("more below");
    forward = Tr("[Return]") + " " + Tr("next page");
    keys = forward;
    if (above) keys += ", [-] " + Tr("page back");
  } else {
    lead = Tr("end");
    forward = Tr("[Return]") + " " + Tr("to the top");
    keys = "[-] " + Tr("page back") + ", " + forward;
  }
  std::vector<std::string> forms = {"-- " + lead + ": " + keys + " --", lead + ": " + keys, keys};
  if (tight) forms.push_back(forward);
  return forms;
}

struct Layout {
  std::string head;               // with the blank line under it; empty when it is paged too
  std::vector<std::string> body;  // all the lines paged: the instructions (and the head)
  std::string tail;               // the menu, the note when nothing is paged, and the prompt
  std::size_t page = 0;           // lines a page holds under the longest hint; 0: all fits
  std::size_t hintLines = 0;      // the rows of the longest hint
  std::size_t gap = 1;            // the blank lines around the page; none when the head is compact
  bool tight = false;
  std::size_t headLines = 0;            // the head's lines at the top of the body, when tight
  std::vector<std::size_t> partStarts;  // where the head's rule and each version start in it // the
                                        // head is paged too: the hint takes its shortest forms
};

// Fewer instruction lines than this on a page, and the head gives up its blank lines; fewer still,
// and it is paged with the instructions.
constexpr std::size_t kLeastPage = 4;

constexpr std::size_t kHintIndent = 2;

std::size_t HintRoom(std::size_t width) { return width > kHintIndent ? width - kHintIndent : 1; }

std::string Indented(const std::string& text, std::size_t width) {
  std::string out;
  for (const std::string& line : Wrap(Printable(text), HintRoom(width)))
    out += std::string(kHintIndent, ' ') + line + "\n";
  return out;
}

// The paging hint in its longest form that fits one row, indented; failing that, one that fits
// the row without the indent; failing that, the shortest wrapped to the width.
std::string HintLines(bool above, bool below, std::size_t width, bool tight) {
  const std::vector<std::string> forms = PageHints(above, below, tight);
  for (const std::string& form : forms)
    if (Columns(Printable(form)) <= HintRoom(width)) return Indented(form, width);
  if (Columns(Printable(forms.back())) <= width) return Printable(forms.back()) + "\n";
  return Indented(forms.back(), width);
}

// The hint's rows with a note: the note before the keys where both fit the hint's rows, else the
// note alone; empty when even the note needs more rows than the hint has.
std::string NotedHint(const std::string& note, bool above, bool below, std::size_t width,
                      bool tight) {
  const std::size_t rows = LineCount(HintLines(above, below, width, tight));
  const std::vector<std::string> forms = PageHints(above, below, tight);
  for (const std::string& text : {note + " " + forms[2], note + " " + forms.back(), note})
    if (const std::string lines = Indented(text, width); LineCount(lines) <= rows) return lines;
  return {};
}

// The rows a page's hint leaves to the page: the page holds as many more lines as its hint is
// shorter than the longest.
std::size_t LinesOn(const Layout& layout, std::size_t width, bool above, bool below) {
  return layout.page + layout.hintLines - LineCount(HintLines(above, below, width, layout.tight));
}

Layout LayOut(const MenuScreen& screen) {
  Layout layout;
  layout.head = WindowHead(screen.window, screen.width);
  layout.body = InstructionLines(screen.window, screen.width);
  const std::string choices = DrawChoices(screen.choices, screen.width);
  const std::string prompt = PromptBlock(screen.prompt, screen.width);
  const std::string note = !screen.note.empty() ? Block(screen.note, screen.width) : "";
  layout.tail = choices + note + prompt;
  const std::size_t whole = 1 + LineCount(layout.head) + (layout.body.empty() ? 0 : 1) +
                            layout.body.size() + 1 + LineCount(layout.tail) + 1;
  // One line more than the rows is drawn whole as well: only the blank line above the title
  // scrolls off, where pages would hide a line behind the hint (a note under a window that fits).
  if (screen.height == 0 || whole <= screen.height + 1) return layout;
  // Paged, the note takes the hint's place.
  layout.tail = choices + prompt;
  const auto measureHints = [&] {
    layout.hintLines = 0;
    for (const auto& [above, below] : {std::pair{false, true}, {true, true}, {true, false}})
      layout.hintLines = std::max(layout.hintLines,
                                  LineCount(HintLines(above, below, screen.width, layout.tight)));
  };
  measureHints();
  const auto pageLines = [&] {
    const std::size_t fixed = LineCount(layout.head) + layout.gap + layout.hintLines + layout.gap +
                              LineCount(layout.tail) + 1;
    return screen.height > fixed ? screen.height - fixed : 1;
  };
  layout.page = pageLines();
  if (layout.page < kLeastPage) {
    layout.head = WindowHead(screen.window, screen.width, true);
    layout.gap = 0;
    layout.page = pageLines();
  }
  if (layout.page < kLeastPage) {
    // Too few rows even for the compact head: it is the first page's top, as a pager shows it.
    std::vector<std::string> body;
    for (const std::string& part : CompactHeadParts(screen.window, screen.width)) {
      layout.partStarts.push_back(body.size());
      std::istringstream lines(part);
      for (std::string line; std::getline(lines, line);) body.push_back(line);
    }
    layout.headLines = body.size();
    body.insert(body.end(), layout.body.begin(), layout.body.end());
    layout.body = std::move(body);
    layout.head.clear();
    layout.tight = true;
    measureHints();
    layout.page = pageLines();
  }
  // Still paged when the compact head lets everything fit: the whole window would not.
  if (layout.gap == 0)
    layout.page = std::min(layout.page, layout.body.size());
  else if (layout.page >= layout.body.size())
    layout.page = 0;
  return layout;
}

std::size_t LastPageStart(const Layout& layout, std::size_t width) {
  const std::size_t last = LinesOn(layout, width, true, false);
  return layout.body.size() > last ? layout.body.size() - last : 0;
}

// A page does not start with the blank line between two paragraphs.
// A page does not start inside a version either: it starts with its caption, even when that was
// the last line of the page before (previous: that page's first line).
std::size_t PageStart(const Layout& layout, std::size_t width, std::size_t line,
                      std::size_t previous) {
  if (line < layout.headLines) {
    const auto part = std::upper_bound(layout.partStarts.begin(), layout.partStarts.end(), line);
    if (part != layout.partStarts.begin() && *std::prev(part) > previous) line = *std::prev(part);
  }
  while (line > 0 && line < LastPageStart(layout, width) && layout.body[line].empty()) ++line;
  return line;
}

// The first lines of the pages from the top: each page starts where the one before it ends, the
// last one shows the last lines. Paging back returns to exactly the page paged from.
std::vector<std::size_t> PageStarts(const Layout& layout, std::size_t width) {
  const std::size_t last = LastPageStart(layout, width);
  std::vector<std::size_t> starts{0};
  while (starts.back() < last)
    starts.push_back(
        PageStart(layout, width,
                  std::min(starts.back() + LinesOn(layout, width, starts.back() > 0, true), last),
                  starts.back()));
  return starts;
}

}  // namespace

std::string DrawMenuScreen(const MenuScreen& screen, std::size_t& firstLine) {
  const Layout layout = LayOut(screen);
  if (layout.page == 0) {
    firstLine = 0;
    return DrawWindow(screen.window, screen.width) + layout.tail;
  }
  const std::size_t last = LastPageStart(layout, screen.width);
  firstLine = std::min(firstLine, last);
  const bool above = firstLine > 0;
  const bool below = firstLine < last;
  std::string hint = HintLines(above, below, screen.width, layout.tight);
  const std::size_t lines = LinesOn(layout, screen.width, above, below);
  if (!screen.note.empty())
    if (std::string noted = NotedHint(screen.note, above, below, screen.width, layout.tight);
        !noted.empty())
      hint = std::move(noted);
  std::string out = layout.head + std::string(layout.gap, '\n');
  for (std::size_t i = firstLine; i < firstLine + lines; ++i)
    out += (i < layout.body.size() ? layout.body[i] : std::string()) + "\n";
  // A noted hint may take fewer rows than the hint it replaces; the menu stays where it is.
  out.append(LineCount(HintLines(above, below, screen.width, layout.tight)) - LineCount(hint),
             '\n');
  out += hint;
  return out + std::string(layout.gap, '\n') + layout.tail;
}

bool Paged(const MenuScreen& screen) { return LayOut(screen).page != 0; }

std::size_t TurnPage(const MenuScreen& screen, std::size_t firstLine, PageTurn turn) {
  const Layout layout = LayOut(screen);
  if (layout.page == 0) return 0;
  const std::vector<std::size_t> starts = PageStarts(layout, screen.width);
  if (turn == PageTurn::kBack) {
    const auto after = std::lower_bound(starts.begin(), starts.end(), firstLine);
    return after == starts.begin() ? 0 : *std::prev(after);
  }
  const auto next = std::upper_bound(starts.begin(), starts.end(), firstLine);
  return next == starts.end() ? 0 : *next;
}

}  // namespace qvn::terminal
