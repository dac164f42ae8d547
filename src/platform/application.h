#pragma once

#include <QApplication>

namespace qel {

// The application object. Every handler runs inside Guarded; notify() is the last backstop for
// anything a handler let through, so that no exception ever crosses the Qt event loop.
class Application : public QApplication {
  Q_OBJECT
 public:
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace qel
