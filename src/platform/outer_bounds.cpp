#include "platform/outer_bounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qel {

OuterBounds::OuterBounds(QWidget& window) : QObject(&window), window_(window) {
  window_.installEventFilter(this);
}

void OuterBounds::Set(const QRect& outer) {
  wanted_ = outer;
  set_ = true;
  settled_ = false;
  Apply();
}

QRect OuterBounds::Get() const { return window_.frameGeometry(); }

void OuterBounds::Apply() {
  appliedMargins_ = FrameMargins();
  window_.move(wanted_.topLeft());
  window_.resize(wanted_.size().shrunkBy(appliedMargins_));
}

QMargins OuterBounds::FrameMargins() const {
  const QRect frame = window_.frameGeometry();
  const QRect client = window_.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

bool OuterBounds::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && set_ && !settled_) {
    switch (event->type()) {
      case QEvent::Show:
        Apply();
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (window_.isVisible() && FrameMargins() != appliedMargins_) {
          settled_ = true;
          Apply();
        }
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

bool IsUsableWindowSize(const QSize& outer, const QSize& minimum) {
  if (outer.width() < minimum.width() || outer.height() < minimum.height()) return false;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return true;
  const QSize largest = screen->virtualSize() * 4;
  return outer.width() <= largest.width() && outer.height() <= largest.height();
}

}  // namespace qel
