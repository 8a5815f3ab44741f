// SPDX-License-Identifier: MIT
#include "platform/ui/unbroken_urls.h"

#include <QRegularExpression>

namespace qvn::qt {
namespace {

// An address runs to the next blank or quote; punctuation that ends a sentence is not part of it.
const QRegularExpression& UrlPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"(https?://[^\s'"<>]*[^\s'"<>.,;:!?)\]])"));
  return pattern;
}

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Where a line may end: a blank or a line feed, but not a no-break space ("«\u00A0https://").
bool EndsWord(QChar c) {
  return c.isSpace() && c != QChar::Nbsp && c != QChar(0x202F) && c != QChar(0x2007);
}

// The start of the word that holds position, and its end.
qsizetype WordStart(const QString& text, qsizetype position) {
  while (position > 0 && !EndsWord(text[position - 1])) --position;
  return position;
}
qsizetype WordEnd(const QString& text, qsizetype position) {
  while (position < text.size() && !EndsWord(text[position])) ++position;
  return position;
}

}  // namespace

QStringList FindUrlWords(const QString& text) {
  QStringList words;
  for (const QRegularExpressionMatch& match : UrlPattern().globalMatch(text)) {
    const qsizetype start = WordStart(text, match.capturedStart());
    words << text.mid(start, WordEnd(text, match.capturedEnd()) - start);
  }
  return words;
}

QString WithUrlsStartingLines(const QString& text) {
  QList<qsizetype> starts;
  for (const QRegularExpressionMatch& match : UrlPattern().globalMatch(text))
    starts << match.capturedStart();
  QString out = text;
  // From the last address to the first, so that the positions before each one stay valid.
  for (auto url = starts.crbegin(); url != starts.crend(); ++url) {
    const qsizetype start = WordStart(out, *url);
    qsizetype blanks = start;
    while (blanks > 0 && IsBlank(out[blanks - 1])) --blanks;
    if (blanks < start && blanks > 0 && out[blanks - 1] != QLatin1Char('\n'))
      out.replace(blanks, start - blanks, QLatin1String("\n"));
  }
  return out;
}

}  // namespace qvn::qt
