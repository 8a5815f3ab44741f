// SPDX-License-Identifier: MIT
// Web addresses kept whole when a label wraps its text: each address starts a line of its own, so
// that a label as wide as the address never breaks it at a slash or a hyphen. Only the blanks
// before an address change, into a line break; no character is added to the text, and a screen
// reader is given the text as it stands.
#pragma once

#include <QString>
#include <QStringList>

namespace qvn::qt {

// The addresses (http:// and https://) in text, in order, each with the quotes or punctuation that
// touch it: what a line must hold to show an address whole.
QStringList FindUrlWords(const QString& text);

// text with each address, and the quotes or punctuation before it, at the start of a line: the
// blanks before it become one line feed. Blanks after a line feed, or at the start of the text,
// stay as they are.
QString WithUrlsStartingLines(const QString& text);

}  // namespace qvn::qt
