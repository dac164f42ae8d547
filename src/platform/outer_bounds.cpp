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

bool AreUsableWindowBounds(int32_t left, int32_t top, int32_t width, int32_t height,
                           const QSize& minimum) {
  if (width < minimum.width() || height < minimum.height()) return false;
  if (int64_t{left} + width > INT32_MAX || int64_t{top} + height > INT32_MAX) return false;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return true;
  const QSize largest = screen->virtualSize() * 4;
  return width <= largest.width() && height <= largest.height();
}

}  // namespace qel
