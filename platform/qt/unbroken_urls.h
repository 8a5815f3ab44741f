// Web addresses kept whole when a label wraps its text: a word joiner (U+2060, no width and no
// glyph) between each two characters of an address forbids a line break there, so an address is
// moved to the next line as one piece instead of being split at a slash or a hyphen.
#pragma once

#include <QString>
#include <QStringList>

namespace qvn::qt {

// The addresses (http:// and https://) in text, in order, without trailing punctuation.
QStringList FindUrls(const QString& text);

// text with its addresses joined; everything else unchanged.
QString WithUnbrokenUrls(const QString& text);

// text without the joiners WithUnbrokenUrls put in.
QString WithoutJoiners(const QString& text);

}  // namespace qvn::qt
