// The limit for a start-up to the window painted: the least Qt Widgets program, one empty window
// of the program's size, quitting after its first paint as the program does for the benchmark.
#include <QApplication>
#include <QWidget>

#include "platform/first_paint_quit.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(640, 480);
  qel::QuitAfterFirstPaint({&window});
  window.show();
  return QApplication::exec();
}
