#include "platform/terminal/menu_screen.h"

#include <algorithm>
#include <utility>

#include "platform/terminal/text_layout.h"
#include "platform/terminal/tr.h"

namespace qvn::terminal {
namespace {

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string PageHint(bool above, bool below) {
  std::string hint = "-- ";
  if (below) {
    hint += Tr("more below") + ": " + Tr("[Return]") + " " + Tr("next page");
    if (above) hint += ", [-] " + Tr("page back");
  } else {
    hint += Tr("end") + ": [-] " + Tr("page back") + ", " + Tr("[Return]") + " " + Tr("to the top");
  }
  return hint + " --";
}

struct Layout {
  std::string head;               // with the blank line under it
  std::vector<std::string> body;  // all the instruction lines
  std::string tail;               // the menu, the note and the prompt
  std::size_t page = 0;           // instruction lines per page; 0 when everything fits
  std::size_t hintLines = 0;
};

std::string Indented(const std::string& text, std::size_t width) {
  std::string out;
  for (const std::string& line : Wrap(Printable(text), width > 2 ? width - 2 : 1))
    out += "  " + line + "\n";
  return out;
}

Layout LayOut(const MenuScreen& screen) {
  Layout layout;
  layout.head = WindowHead(screen.window, screen.width);
  layout.body = InstructionLines(screen.window, screen.width);
  layout.tail = DrawChoices(screen.choices, screen.width);
  if (!screen.note.empty()) layout.tail += Printable(screen.note) + "\n";
  layout.tail += screen.prompt;
  const std::size_t whole = 1 + LineCount(layout.head) + (layout.body.empty() ? 0 : 1) +
                            layout.body.size() + 1 + LineCount(layout.tail) + 1;
  if (screen.height == 0 || whole <= screen.height) return layout;
  for (const auto& [above, below] : {std::pair{false, true}, {true, true}, {true, false}})
    layout.hintLines =
        std::max(layout.hintLines, LineCount(Indented(PageHint(above, below), screen.width)));
  const std::size_t fixed =
      LineCount(layout.head) + 1 + layout.hintLines + 1 + LineCount(layout.tail) + 1;
  layout.page = screen.height > fixed ? screen.height - fixed : 1;
  if (layout.page >= layout.body.size()) layout.page = 0;
  return layout;
}

std::size_t LastPageStart(const Layout& layout) { return layout.body.size() - layout.page; }

// A page does not start with the blank line between two paragraphs.
std::size_t PageStart(const Layout& layout, std::size_t line) {
  while (line > 0 && line < LastPageStart(layout) && layout.body[line].empty()) ++line;
  return line;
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
  out = layout.head + "\n";
  for (std::size_t i = firstLine; i < firstLine + layout.page; ++i) out += layout.body[i] + "\n";
  const bool below = firstLine < LastPageStart(layout);
  // The hint of the other pages may take more lines; the hint and the menu stay where they are.
  const std::string hint = Indented(PageHint(firstLine > 0, below), screen.width);
  out.append(layout.hintLines - LineCount(hint), '\n');
  out += hint;
  return out + "\n" + layout.tail;
}

bool Paged(const MenuScreen& screen) { return LayOut(screen).page != 0; }

std::size_t TurnPage(const MenuScreen& screen, std::size_t firstLine, PageTurn turn) {
  const Layout layout = LayOut(screen);
  if (layout.page == 0) return 0;
  firstLine = std::min(firstLine, LastPageStart(layout));
  if (turn == PageTurn::kBack)
    return firstLine > layout.page ? PageStart(layout, firstLine - layout.page) : 0;
  if (firstLine == LastPageStart(layout)) return 0;
  return PageStart(layout, std::min(firstLine + layout.page, LastPageStart(layout)));
}

}  // namespace qvn::terminal
