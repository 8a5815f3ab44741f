// SPDX-License-Identifier: MIT
// Push buttons as wide as their title plus the host platform's padding on each side, so that a
// longer translated title is never squeezed against the button's edges.
#pragma once

class QAbstractButton;

namespace qvn::qt {

// Room left and right of a button's title, in logical pixels.
inline constexpr int kButtonTitlePadding = 16;
// Short titles ("OK") still get a button of this width.
inline constexpr int kMinButtonWidth = 84;

// Widens button (never narrows it) to its title with the padding.
void FitButtonToTitle(QAbstractButton& button);

}  // namespace qvn::qt
