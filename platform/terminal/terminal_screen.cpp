// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_screen.h"

#include <algorithm>

#include "platform/ui/text_layout.h"

namespace qvn::terminal {
namespace {

constexpr std::size_t kIndent = 2;

// "== Title =====" across the width; a title too long for one line is wrapped and the rule
// filled out on its last line. Compact, a title that fits the line only without the frame keeps
// the line to itself.
std::string Rule(std::size_t width, std::string_view title = {}, bool compact = false) {
  if (compact && !title.empty()) {
    const std::string plain = Printable(title);
    const std::size_t columns = Columns(plain);
    if (columns + 5 > width && columns <= width)
      return plain + (columns + 2 <= width ? " " + std::string(width - columns - 1, '=') : "") +
             "\n";
  }
  std::string rule = "==";
  if (!title.empty()) rule += " " + Printable(title) + " ";
  std::vector<std::string> lines = Wrap(rule, width);
  std::string out;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) out += lines[i] + "\n";
  const std::size_t used = Columns(lines.back());
  if (used < width) lines.back().append(width - used, '=');
  return out + lines.back() + "\n";
}

}  // namespace

std::string Block(std::string_view text, std::size_t width, std::size_t indentColumns) {
  const std::string indent(indentColumns, ' ');
  std::string out;
  for (const std::string& line :
       Wrap(Printable(text), width > indentColumns ? width - indentColumns : 1))
    out += line.empty() ? "\n" : indent + line + "\n";
  return out;
}

std::string PromptBlock(std::string_view prompt, std::size_t width) {
  std::string out = Block(prompt, width);
  out.pop_back();
  // The blank after the prompt's last word must not run past the width: the terminal would move
  // the cursor to a row of its own and scroll the screen's top off.
  const std::size_t lastLine = out.rfind('\n') + 1;
  while (out.size() > lastLine && out.back() == ' ' &&
         Columns(std::string_view(out).substr(lastLine)) > width)
    out.pop_back();
  return out;
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      out += '\n';
    } else if (byte == '\t') {
      out += ' ';
    } else if (byte < 0x20 || byte == 0x7F) {
      out += '^';
      out += static_cast<char>(byte ^ 0x40);
    } else if (byte == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // A C1 control character, which some terminals obey as well.
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The head with no line to spare: no blank line under the rule, each value straight after its
// caption, the two wrapped together only where they do not fit one line.
std::vector<std::string> CompactHeadParts(const WindowPicture& window, std::size_t width) {
  std::vector<std::string> parts{Rule(width, window.title, true)};
  for (const ScreenLabel& label : window.labels)
    if (!label.hidden)
      parts.push_back(Block(label.caption.empty() ? label.value : label.caption + " " + label.value,
                            width, kIndent));
  return parts;
}

std::string CompactHead(const WindowPicture& window, std::size_t width) {
  std::string out;
  for (const std::string& part : CompactHeadParts(window, width)) out += part;
  return out;
}

std::string WindowHead(const WindowPicture& window, std::size_t width, bool compact) {
  if (compact) return CompactHead(window, width);
  std::string out = Rule(width, window.title) + "\n";
  std::size_t captionColumns = 0;
  for (const ScreenLabel& label : window.labels)
    if (!label.hidden) captionColumns = std::max(captionColumns, Columns(Printable(label.caption)));
  // The values in a column after the captions; a value that does not fit there goes under its
  // caption, wrapped to the width.
  const std::size_t valueColumn = kIndent + captionColumns + 1;
  for (const ScreenLabel& label : window.labels) {
    if (label.hidden) continue;
    const std::string caption = Printable(label.caption);
    const std::string value = Printable(label.value);
    if (valueColumn + Columns(value) > width) {
      out += Block(caption, width, kIndent) + Block(value, width, 2 * kIndent);
      continue;
    }
    out += std::string(kIndent, ' ') + caption +
           std::string(captionColumns - Columns(caption) + 1, ' ') + value + "\n";
  }
  return out;
}

std::vector<std::string> InstructionLines(const WindowPicture& window, std::size_t width) {
  std::string_view instructions = window.instructions;
  while (!instructions.empty() && instructions.back() == '\n') instructions.remove_suffix(1);
  if (instructions.empty()) return {};
  std::vector<std::string> lines;
  for (const std::string& line :
       Wrap(Printable(instructions), width > kIndent ? width - kIndent : 1))
    lines.push_back(line.empty() ? line : std::string(kIndent, ' ') + line);
  return lines;
}

std::string DrawWindow(const WindowPicture& window, std::size_t width) {
  std::string out = "\n" + WindowHead(window, width);
  const std::vector<std::string> lines = InstructionLines(window, width);
  if (!lines.empty()) out += "\n";
  for (const std::string& line : lines) out += line + "\n";
  return out + "\n";
}

std::string DrawAlert(std::string_view application, std::string_view message,
                      std::string_view informative, std::size_t width, bool compact) {
  const std::string gap = compact ? "" : "\n";
  const std::size_t indent = compact ? 0 : kIndent;
  std::string out = gap + Rule(width, application, compact) + Block(message, width, indent);
  if (!informative.empty()) out += gap + Block(informative, width, indent);
  return out + gap;
}

std::vector<char> ChoiceLetters(const std::vector<Choice>& choices) {
  std::vector<char> letters(choices.size(), '\0');
  const auto freeLetter = [&letters](std::string_view text) {
    for (const char c : text) {
      const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      if (lower >= 'a' && lower <= 'z' &&
          std::find(letters.begin(), letters.end(), lower) == letters.end())
        return lower;
    }
    return '\0';
  };
  // The shown titles' own letters first, so that a fallback never takes one of them.
  for (std::size_t i = 0; i < choices.size(); ++i) letters[i] = freeLetter(choices[i].title);
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (letters[i] == '\0') letters[i] = freeLetter(choices[i].english);
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (letters[i] == '\0') letters[i] = freeLetter("abcdefghijklmnopqrstuvwxyz");
  return letters;
}

std::string DrawChoices(const std::vector<Choice>& choices, std::size_t width) {
  const std::vector<char> letters = ChoiceLetters(choices);
  std::string out;
  std::string line(kIndent, ' ');
  std::size_t columns = kIndent;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    std::string key = std::to_string(i + 1);
    if (letters[i] != '\0') key += std::string(" ") + letters[i];
    std::string choice = "[" + key + "] " + Printable(choices[i].title);
    std::size_t choiceColumns = Columns(choice);
    if (choiceColumns + kIndent > width) {
      // Wider than a line of its own: wrapped, its last line left to be followed.
      if (columns > kIndent) out += line + "\n";
      const std::string block = Block(choice, width, kIndent);
      const std::size_t last = block.rfind('\n', block.size() - 2) + 1;
      out += block.substr(0, last);
      line = block.substr(last, block.size() - last - 1);
      columns = Columns(line);
      continue;
    }
    if (columns > kIndent && columns + 3 + choiceColumns > width) {
      out += line + "\n";
      line.assign(kIndent, ' ');
      columns = kIndent;
    }
    if (columns > kIndent) {
      line += "   ";
      columns += 3;
    }
    line += choice;
    columns += choiceColumns;
  }
  return out + line + "\n";
}

}  // namespace qvn::terminal
