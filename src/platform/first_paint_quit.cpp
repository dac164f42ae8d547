#include "platform/first_paint_quit.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace qel {
namespace {

class FirstPaintWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // Queued: the filter sees the paint before the widget has drawn it.
      QTimer::singleShot(0, this, [] {
        static const char line[] = "painted\n";
        if (::write(STDOUT_FILENO, line, sizeof line - 1) < 0) {
          // Nobody is listening; quitting is all that is left to do.
        }
        QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

}  // namespace

void QuitAfterFirstPaint(const std::vector<QWidget*>& widgets) {
  auto* watch = new FirstPaintWatch(widgets.front());
  for (QWidget* widget : widgets) widget->installEventFilter(watch);
}

}  // namespace qel
