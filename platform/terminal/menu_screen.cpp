// SPDX-License-Identifier: MIT
#include "platform/terminal/menu_screen.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/terminal/tr.h"
#include "platform/ui/text_layout.h"

namespace qvn::terminal {
namespace {

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The line that says how to page, in the longest form that fits the width: framed, then plain,
// then the keys alone (which may still wrap on a very narrow terminal).
std::string PageHint(bool above, bool below, std::size_t width) {
  std::string lead, keys;
  if (below) {
    lead = Tr("more below");
    keys = Tr("[Return]") + " " + Tr("next page");
    if (above) keys += ", [-] " + Tr("page back");
  } else {
    lead = Tr("end");
    keys = "[-] " + Tr("page back") + ", " + Tr("[Return]") + " " + Tr("to the top");
  }
  for (const std::string& hint : {"-- " + lead + ": " + keys + " --", lead + ": " + keys})
    if (Columns(Printable(hint)) <= width) return hint;
  return keys;
}

struct Layout {
  std::string head;               // with the blank line under it
  std::vector<std::string> body;  // all the instruction lines
  std::string tail;               // the menu, the note and the prompt
  std::size_t page = 0;           // instruction lines per page; 0 when everything fits
  std::size_t hintLines = 0;
  std::size_t gap = 1;  // the blank lines around the page; none when the head is compact
};

// Fewer instruction lines than this on a page, and the head gives up its blank lines.
constexpr std::size_t kLeastPage = 4;

constexpr std::size_t kHintIndent = 2;

// The paging hint, indented and wrapped to the width.
std::string HintLines(bool above, bool below, std::size_t width) {
  const std::size_t room = width > kHintIndent ? width - kHintIndent : 1;
  std::string out;
  for (const std::string& line : Wrap(Printable(PageHint(above, below, room)), room))
    out += std::string(kHintIndent, ' ') + line + "\n";
  return out;
}

Layout LayOut(const MenuScreen& screen) {
  Layout layout;
  layout.head = WindowHead(screen.window, screen.width);
  layout.body = InstructionLines(screen.window, screen.width);
  layout.tail = DrawChoices(screen.choices, screen.width);
  if (!screen.note.empty()) layout.tail += Block(screen.note, screen.width);
  layout.tail += PromptBlock(screen.prompt, screen.width);
  const std::size_t whole = 1 + LineCount(layout.head) + (layout.body.empty() ? 0 : 1) +
                            layout.body.size() + 1 + LineCount(layout.tail) + 1;
  // One line more than the rows is drawn whole as well: only the blank line above the title
  // scrolls off, where pages would hide a line behind the hint (a note under a window that fits).
  if (screen.height == 0 || whole <= screen.height + 1) return layout;
  for (const auto& [above, below] : {std::pair{false, true}, {true, true}, {true, false}})
    layout.hintLines = std::max(layout.hintLines, LineCount(HintLines(above, below, screen.width)));
  const auto pageLines = [&] {
    const std::size_t fixed = LineCount(layout.head) + layout.gap + layout.hintLines + layout.gap +
                              LineCount(layout.tail) + 1;
    return screen.height > fixed ? screen.height - fixed : 1;
  };
  layout.page = pageLines();
  if (layout.page < kLeastPage) {
    layout.head = WindowHead(screen.window, screen.width, true);
    layout.gap = 0;
    // Still paged when the compact head lets everything fit: the whole window would not.
    layout.page = std::min(pageLines(), layout.body.size());
    return layout;
  }
  if (layout.page >= layout.body.size()) layout.page = 0;
  return layout;
}

std::size_t LastPageStart(const Layout& layout) { return layout.body.size() - layout.page; }

// A page does not start with the blank line between two paragraphs.
std::size_t PageStart(const Layout& layout, std::size_t line) {
  while (line > 0 && line < LastPageStart(layout) && layout.body[line].empty()) ++line;
  return line;
}

// The first lines of the pages from the top: each page starts where the one before it ends, the
// last one shows the last lines. Paging back returns to exactly the page paged from.
std::vector<std::size_t> PageStarts(const Layout& layout) {
  std::vector<std::size_t> starts{0};
  while (starts.back() < LastPageStart(layout))
    starts.push_back(
        PageStart(layout, std::min(starts.back() + layout.page, LastPageStart(layout))));
  return starts;
}

}  // namespace

std::string DrawMenuScreen(const MenuScreen& screen, std::size_t& firstLine) {
  const Layout layout = LayOut(screen);
  std::string out;
  if (layout.page == 0) {
    firstLine = 0;
    return DrawWindow(screen.window, screen.width) + layout.tail;
  }
  firstLine = std::min(firstLine, LastPageStart(layout));
  out = layout.head + std::string(layout.gap, '\n');
  for (std::size_t i = firstLine; i < firstLine + layout.page; ++i) out += layout.body[i] + "\n";
  const bool below = firstLine < LastPageStart(layout);
  // The hint of the other pages may take more lines; the hint and the menu stay where they are.
  const std::string hint = HintLines(firstLine > 0, below, screen.width);
  out.append(layout.hintLines - LineCount(hint), '\n');
  out += hint;
  return out + std::string(layout.gap, '\n') + layout.tail;
}

bool Paged(const MenuScreen& screen) { return LayOut(screen).page != 0; }

std::size_t TurnPage(const MenuScreen& screen, std::size_t firstLine, PageTurn turn) {
  const Layout layout = LayOut(screen);
  if (layout.page == 0) return 0;
  const std::vector<std::size_t> starts = PageStarts(layout);
  if (turn == PageTurn::kBack) {
    const auto after = std::lower_bound(starts.begin(), starts.end(), firstLine);
    return after == starts.begin() ? 0 : *std::prev(after);
  }
  const auto next = std::upper_bound(starts.begin(), starts.end(), firstLine);
  return next == starts.end() ? 0 : *next;
}

}  // namespace qvn::terminal
