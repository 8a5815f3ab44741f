#include "platform/qt/unbroken_urls.h"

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

}  // namespace

QStringList FindUrls(const QString& text) {
  QStringList urls;
  for (const QRegularExpressionMatch& match : UrlPattern().globalMatch(text))
    urls << match.captured();
  return urls;
}

QString WithUrlsOnLinesOfTheirOwn(const QString& text) {
  QList<QRegularExpressionMatch> found;
  for (const QRegularExpressionMatch& match : UrlPattern().globalMatch(text)) found << match;
  QString out = text;
  // From the last address to the first, so that the positions before each one stay valid.
  for (auto match = found.crbegin(); match != found.crend(); ++match) {
    // The address's word: the address and whatever touches it up to the next blank or line feed.
    qsizetype start = match->capturedStart();
    qsizetype end = match->capturedEnd();
    while (start > 0 && !EndsWord(out[start - 1])) --start;
    while (end < out.size() && !EndsWord(out[end])) ++end;
    qsizetype after = end;
    while (after < out.size() && IsBlank(out[after])) ++after;
    if (after > end && after < out.size() && out[after] != QLatin1Char('\n'))
      out.replace(end, after - end, QLatin1String("\n"));
    qsizetype before = start;
    while (before > 0 && IsBlank(out[before - 1])) --before;
    if (before < start && before > 0 && out[before - 1] != QLatin1Char('\n'))
      out.replace(before, start - before, QLatin1String("\n"));
  }
  return out;
}

}  // namespace qvn::qt
