// SPDX-License-Identifier: MIT
// Runs a step once a widget is on screen and has painted: the way automation lets an alert appear
// before it presses a button.
#pragma once

#include <functional>

class QWidget;

namespace qvn::qt {

// The step runs from the event loop that is running (the alert's own, for a modal alert), at
// most once, and not at all if the widget goes away first. Steps for one widget run in the order
// they were given.
void WhenPainted(QWidget& widget, std::function<void()> step);

}  // namespace qvn::qt
