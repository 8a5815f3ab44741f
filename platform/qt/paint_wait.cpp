#include "platform/qt/paint_wait.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qvn::qt {
namespace {

constexpr int kPollMilliseconds = 10;
// After this long the step runs even if the platform never reported the window as exposed.
constexpr int kMaxPolls = 300;

bool Exposed(const QWidget& widget) {
  const QWindow* window = widget.windowHandle();
  return widget.isVisible() && window != nullptr && window->isExposed();
}

void Poll(QPointer<QWidget> widget, std::function<void()> step, int polls) {
  QTimer::singleShot(kPollMilliseconds, widget, [widget, step = std::move(step), polls]() mutable {
    if (Exposed(*widget) || polls >= kMaxPolls) {
      // One more turn of the loop, so that the paint the exposure asked for has happened.
      QTimer::singleShot(kPollMilliseconds, widget, std::move(step));
      return;
    }
    Poll(widget, std::move(step), polls + 1);
  });
}

}  // namespace

void WhenPainted(QWidget& widget, std::function<void()> step) {
  Poll(QPointer<QWidget>(&widget), std::move(step), 0);
}

}  // namespace qvn::qt
