// SPDX-License-Identifier: MIT
#include "platform/ui/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/ui/paint_wait.h"

namespace qvn::qt {
namespace {

// Before the window manager has framed a window its frame is unknown: room for a title bar and
// thin borders, in logical pixels.
constexpr QMargins kFrameGuess(4, 32, 4, 4);

// Frame and contents have the same rectangle until the window is framed, so all-zero margins are
// taken as "not known yet" and replaced by the guess.
QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  return margins.isNull() ? kFrameGuess : margins;
}

// A child of the window it watches, so it is destroyed with the window.
class ScreenKeeper : public QObject {
 public:
  explicit ScreenKeeper(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      // The first fit may have to use the guessed frame; the second, after the paint, measures
      // again.
      FitIntoScreen(window_);
      WhenPainted(window_, [this] { FitIntoScreen(window_); });
    }
    return false;
  }

 private:
  QWidget& window_;
};

}  // namespace

int ClampedStart(int start, int size, int low, int room) {
  // In a room of 1920 from 0, a span of 400 starting at 1800 moves to 1520; one of 2000 would have
  // to start at -80, and the outer max puts it at 0.
  return std::max(low, std::min(start, low + room - size));
}

QRect AvailableArea(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

QSize LargestClientSize(const QWidget& window) {
  // With the guessed frame, an area of 1920 by 1080 leaves 1912 by 1044 for the contents.
  return AvailableArea(window).size().shrunkBy(FrameMargins(window));
}

void FitIntoScreen(QWidget& window) {
  const QRect area = AvailableArea(window);
  // Without a screen the area is empty, and the window is left as it is.
  if (area.isEmpty()) return;
  const QSize room = LargestClientSize(window);
  // Only a minimum that does not fit is lowered; the layout's own minimum stands otherwise.
  const QSize minimum = window.minimumSize().expandedTo(window.minimumSizeHint());
  // The minimum is lowered before the resize, because Qt does not resize a widget below its
  // minimum size.
  if (minimum.boundedTo(room) != minimum) window.setMinimumSize(minimum.boundedTo(room));
  const QSize size = window.size().boundedTo(room);
  if (window.size() != size) window.resize(size);

  // A window's position is its frame's.
  const QSize frame = size.grownBy(FrameMargins(window));
  const QPoint inside(ClampedStart(window.x(), frame.width(), area.left(), area.width()),
                      ClampedStart(window.y(), frame.height(), area.top(), area.height()));
  if (window.pos() != inside) window.move(inside);
}

void CenterOnScreen(QWidget& window) {
  // Polishing applies the style and its fonts first, so that the size hint below reflects them.
  window.ensurePolished();
  window.resize(window.size().expandedTo(window.minimumSizeHint()));
  // The size is capped before centring, so the centre is worked out from the capped size; the
  // second call moves the frame back if its top or left edge still lies outside the area.
  FitIntoScreen(window);
  QRect frame(QPoint(0, 0), window.size().grownBy(FrameMargins(window)));
  frame.moveCenter(AvailableArea(window).center());
  window.move(frame.topLeft());
  FitIntoScreen(window);
}

void KeepOnScreen(QWidget& window) { new ScreenKeeper(window); }

}  // namespace qvn::qt
