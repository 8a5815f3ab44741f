// SPDX-License-Identifier: MIT
// The least a Qt launch must do: start Qt Widgets, show one window, and end once it has painted.
// The start-up benchmark measures the updater's Qt launch against it.
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

class Window : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Window window("A window");
  window.resize(540, 500);
  window.show();
  return application.exec();
}
