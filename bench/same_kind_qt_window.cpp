// SPDX-License-Identifier: MIT
// A Qt Widgets window of the updater's kind, with nothing of the updater behind it: a menu bar,
// two labels, a long text view and two buttons; it ends once it has painted. The start-up
// benchmark measures the updater's Qt launch against it.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class Window : public QMainWindow {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QMainWindow::paintEvent(event);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  }
};

QString LongText() {
  QString text;
  for (int i = 1; i <= 12; ++i)
    text += QString("%1. A paragraph of instructions, long enough to wrap in the view.\n\n").arg(i);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Window window;
  window.setWindowTitle("A window");
  QMenu* file = window.menuBar()->addMenu("&File");
  file->addAction("&Print...");
  file->addAction("&Quit");
  window.menuBar()->addMenu("&Help")->addAction("&About");
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(new QLabel("Current version: 1.23f17"));
  layout->addWidget(new QLabel("New version: 1.23f20"));
  auto* text = new QTextEdit;
  text->setReadOnly(true);
  text->setPlainText(LongText());
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton("Restart", QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton("Quit", QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  window.setCentralWidget(central);
  window.resize(540, 500);
  window.show();
  return application.exec();
}
