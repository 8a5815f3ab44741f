#include "platform/qt/unbroken_urls.h"

#include <QRegularExpression>

namespace qvn::qt {
namespace {

constexpr char16_t kWordJoiner = u'\u2060';

// An address runs to the next blank or quote; punctuation that ends a sentence is not part of it.
const QRegularExpression& UrlPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"(https?://[^\s'"<>]*[^\s'"<>.,;:!?)\]])"));
  return pattern;
}

}  // namespace

QStringList FindUrls(const QString& text) {
  QStringList urls;
  for (const QRegularExpressionMatch& match : UrlPattern().globalMatch(text))
    urls << match.captured();
  return urls;
}

QString WithUnbrokenUrls(const QString& text) {
  QString out;
  qsizetype copied = 0;
  for (const QRegularExpressionMatch& match : UrlPattern().globalMatch(text)) {
    out += text.mid(copied, match.capturedStart() - copied);
    const QString url = match.captured();
    for (qsizetype i = 0; i < url.size(); ++i) {
      if (i > 0 && !url[i].isLowSurrogate()) out += QChar(kWordJoiner);
      out += url[i];
    }
    copied = match.capturedEnd();
  }
  return out + text.mid(copied);
}

QString WithoutJoiners(const QString& text) {
  QString out = text;
  return out.remove(QChar(kWordJoiner));
}

}  // namespace qvn::qt
