// SPDX-License-Identifier: MIT
// Top-level windows kept inside the available area of their screen at any size and scale: a
// window's minimum size and size are capped to what fits there with the window manager's frame
// around it, and its frame is moved inside the area. What no longer fits scrolls or wraps.
#pragma once

class QRect;
class QSize;
class QWidget;

namespace qvn::qt {

// The start of a span of length size inside [low, low + room): start itself when it fits, the
// nearest start that fits otherwise, and low when the span is longer than the room, so that a
// frame too large for the screen keeps its title bar and its left edge on it.
int ClampedStart(int start, int size, int low, int room);

// The available geometry of the screen window is on (the primary screen before it has one).
QRect AvailableArea(const QWidget& window);

// The largest size of window's contents that fits the area with its frame around it.
QSize LargestClientSize(const QWidget& window);

// Caps window's minimum size and size to LargestClientSize and moves its frame inside the area.
void FitIntoScreen(QWidget& window);

// FitIntoScreen, with the frame centred in the area.
void CenterOnScreen(QWidget& window);

// FitIntoScreen each time window is shown, and again once it has painted, when the window
// manager has framed it and the frame's real size is known.
void KeepOnScreen(QWidget& window);

}  // namespace qvn::qt
