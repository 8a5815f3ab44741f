// SPDX-License-Identifier: MIT
#include "platform/ui/button_width.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <algorithm>

namespace qvn::qt {

void FitButtonToTitle(QAbstractButton& button) {
  // A doubled '&' is drawn once; a single one marks a shortcut letter and is not drawn.
  QString shown = button.text();
  shown.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&'));
  shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  const int title = button.fontMetrics().horizontalAdvance(shown);
  const int width =
      std::max({kMinButtonWidth, title + 2 * kButtonTitlePadding, button.sizeHint().width()});
  button.setMinimumWidth(width);
}

}  // namespace qvn::qt
