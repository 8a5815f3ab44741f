// Web addresses kept whole when a label wraps its text: each address is shown on a line of its
// own, so that a label as wide as the address never breaks it at a slash or a hyphen. Only the
// blanks beside an address change, into line breaks; no character is added to the text, and a
// screen reader is given the text as it stands.
#pragma once

#include <QString>
#include <QStringList>

namespace qvn::qt {

// The addresses (http:// and https://) in text, in order, without trailing punctuation.
QStringList FindUrls(const QString& text);

// text with each address, and the quotes or punctuation that touch it, on a line of its own: the
// blanks before and after it become one line feed each. Blanks already beside a line feed, or at
// the start or end of the text, stay as they are.
QString WithUrlsOnLinesOfTheirOwn(const QString& text);

}  // namespace qvn::qt
