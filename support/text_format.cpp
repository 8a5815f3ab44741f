// SPDX-License-Identifier: MIT
#include "support/text_format.h"

#include <array>
#include <cstdio>

namespace qvn {
namespace {

// Fills a format in one pass from left to right: FormatText copies the text up to each '%',
// Recognise tells which placeholder stands there and how long it is, and Render appends the next
// value's text. Values are used strictly in order. The result is not scanned again, so a '%'
// inside a value stays as it is.
enum class Placeholder { kText, kDecimal, kHex, kHexByte, kPercent, kNone };

// Recognises the placeholder at format[pos] (a '%'); sets its length.
Placeholder Recognise(std::string_view format, std::size_t pos, std::size_t& length) {
  const std::string_view rest = format.substr(pos);
  struct Form {
    std::string_view text;
    Placeholder kind;
  };
  // No form is the beginning of another, so the order of the table does not affect the match.
  static constexpr std::array<Form, 6> kForms{{{"%@", Placeholder::kText},
                                               {"%s", Placeholder::kText},
                                               {"%d", Placeholder::kDecimal},
                                               {"%x", Placeholder::kHex},
                                               {"%02x", Placeholder::kHexByte},
                                               {"%%", Placeholder::kPercent}}};
  for (const Form& form : kForms) {
    if (rest.starts_with(form.text)) {
      length = form.text.size();
      return form.kind;
    }
  }
  // Takes only the '%', so the scan moves on and the characters after it are copied as plain text:
  // "%5d" comes out unchanged.
  length = 1;
  return Placeholder::kNone;
}

std::string Hex(std::int64_t number, int minDigits) {
  std::array<char, 16> buffer{};
  // Keeps the low 32 bits: -1 gives ffffffff. Eight digits and the ending zero fit the buffer.
  const auto value = static_cast<std::uint32_t>(static_cast<std::uint64_t>(number));
  std::snprintf(buffer.data(), buffer.size(), "%0*x", minDigits, value);
  return buffer.data();
}

// The value's text for the placeholder, or nothing when the value is of the other kind.
bool Render(Placeholder kind, const FormatArg& arg, std::string& out) {
  if (kind == Placeholder::kText) {
    if (const std::string* text = arg.Text()) return out.append(*text), true;
    return false;
  }
  const std::int64_t* number = arg.Number();
  if (number == nullptr) return false;
  if (kind == Placeholder::kDecimal) out.append(std::to_string(*number));
  if (kind == Placeholder::kHex) out.append(Hex(*number, 1));
  if (kind == Placeholder::kHexByte) out.append(Hex(*number, 2));
  return true;
}

}  // namespace

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  auto next = args.begin();
  std::size_t pos = 0;
  while (pos < format.size()) {
    const std::size_t percent = format.find('%', pos);
    if (percent == std::string_view::npos) {
      out.append(format.substr(pos));
      break;
    }
    out.append(format.substr(pos, percent - pos));
    std::size_t length = 0;
    const Placeholder kind = Recognise(format, percent, length);
    const std::string_view placeholder = format.substr(percent, length);
    pos = percent + length;
    if (kind == Placeholder::kPercent) {
      out.push_back('%');
    } else if (kind == Placeholder::kNone || next == args.end()) {
      // Uses up no value: "%q %d" with 5 gives "%q 5".
      out.append(placeholder);
    } else if (!Render(kind, *next++, out)) {
      // The value is used up even though it did not fit: "%d %s" with "a" and "b" gives "%d b".
      out.append(placeholder);
    }
  }
  return out;
}

}  // namespace qvn
