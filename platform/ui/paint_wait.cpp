// SPDX-License-Identifier: MIT
#include "platform/ui/paint_wait.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace qvn::qt {
namespace {

// The steps run even if the widget never paints (a platform that shows nothing).
constexpr int kLongestWaitMilliseconds = 3000;

// Lives on the widget: waits for its first paint, then runs the steps, in the order they were
// given, on the next turn of the loop, when the painted content has been put on screen.
class PaintWatcher : public QObject {
 public:
  explicit PaintWatcher(QWidget& widget) : QObject(&widget) {
    widget.installEventFilter(this);
    QTimer::singleShot(kLongestWaitMilliseconds, this, [this] { Run(); });
  }

  static PaintWatcher& On(QWidget& widget) {
    for (QObject* child : widget.children())
      if (auto* watcher = dynamic_cast<PaintWatcher*>(child); watcher && !watcher->done_)
        return *watcher;
    return *new PaintWatcher(widget);
  }

  void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !scheduled_) {
      scheduled_ = true;
      QTimer::singleShot(0, this, [this] { Run(); });
    }
    return false;
  }

 private:
  void Run() {
    if (done_) return;
    done_ = true;
    parent()->removeEventFilter(this);
    deleteLater();
    // A step may end the process or open a modal loop; the watcher is finished before it runs.
    const std::vector<std::function<void()>> steps = std::move(steps_);
    for (const auto& step : steps) step();
  }

  std::vector<std::function<void()>> steps_;
  bool scheduled_ = false;
  bool done_ = false;
};

}  // namespace

void WhenPainted(QWidget& widget, std::function<void()> step) {
  PaintWatcher::On(widget).Add(std::move(step));
  // A widget that is on screen already paints again, so the wait always ends with a paint.
  widget.update();
}

}  // namespace qvn::qt
