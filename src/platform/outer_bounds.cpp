/*
 * Places a window by its outer rectangle, although Qt takes a position with the frame and a size
 * without it. Set stores the wanted rectangle and Apply turns it into a move and a client-size
 * resize; the event filter applies it again when the window is shown, and once more when the
 * measured frame differs from the one last allowed for. After that, or when frameWait_ runs out,
 * settled_ keeps the filter idle until the next Set, and Get reports the live size.
 */
#include "platform/outer_bounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "platform/window_placement.h"

namespace qel {

namespace {

// Long after any window manager has framed a window; a window system that frames none (or that
// keeps the frame to itself) is not waited for beyond it.
constexpr int kFrameWaitMs = 2000;

ScreenRect ToScreenRect(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

}  // namespace

bool WindowPositionsKnown() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect PlacedOnScreens(const QRect& outer) {
  std::vector<ScreenRect> areas;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary) areas.push_back(ToScreenRect(primary->availableGeometry()));
  for (const QScreen* screen : QGuiApplication::screens()) {
    // The primary screen is already in the list; a second entry would count its part of the title
    // bar twice, so that 60 visible pixels would pass as 120.
    if (screen != primary) areas.push_back(ToScreenRect(screen->availableGeometry()));
  }
  const ScreenRect placed = PlaceOnScreens(ToScreenRect(outer), areas);
  return {placed.left, placed.top, placed.width, placed.height};
}

OuterBounds::OuterBounds(QWidget& window, bool positionsKnown)
    : QObject(&window), window_(window), positionsKnown_(positionsKnown) {
  window_.installEventFilter(this);
  frameWait_.setSingleShot(true);
  frameWait_.setInterval(kFrameWaitMs);
  connect(&frameWait_, &QTimer::timeout, this, [this] { settled_ = true; });
}

void OuterBounds::Set(const QRect& outer) {
  wanted_ = positionsKnown_ ? PlacedOnScreens(outer) : outer;
  set_ = true;
  settled_ = false;
  Apply();
  // A window already on the screen sends no Show event, so the wait has to start here.
  if (window_.isVisible()) frameWait_.start();
}

QRect OuterBounds::Get() const {
  // A frame that has come but is not yet allowed for makes the window look larger than it was
  // set: until it is, the bounds stand as they were set.
  const bool framePending = set_ && !settled_ && FrameMargins() != appliedMargins_;
  const QRect frame = framePending ? wanted_ : window_.frameGeometry();
  if (positionsKnown_ || !set_) return frame;
  return {wanted_.topLeft(), frame.size()};
}

void OuterBounds::Apply() {
  appliedMargins_ = FrameMargins();
  window_.move(wanted_.topLeft());
  // With margins of 1, 30, 1 and 1, a wanted 800 by 600 gives a client size of 798 by 569.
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
        frameWait_.start();
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (window_.isVisible() && FrameMargins() != appliedMargins_) {
          // Set before Apply, whose own move and resize come back through this filter.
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
  // Added in 64 bits, since a 32-bit sum could overflow before it is compared.
  if (int64_t{left} + width > INT32_MAX || int64_t{top} + height > INT32_MAX) return false;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return true;
  const QSize largest = screen->virtualSize() * 4;
  return width <= largest.width() && height <= largest.height();
}

}  // namespace qel
