// Runs a step once a widget is on screen and has had the chance to paint: the way automation lets
// an alert appear before it presses a button.
#pragma once

#include <functional>

class QWidget;

namespace qvn::qt {

// Polls from the event loop that is running (the alert's own, for a modal alert); step runs at
// most once, and not at all if widget goes away first.
void WhenPainted(QWidget& widget, std::function<void()> step);

}  // namespace qvn::qt
