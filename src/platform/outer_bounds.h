#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <cstdint>

class QWidget;

namespace qel {

// Whether the window system lets the program place its windows and tells it where they are. A
// Wayland compositor does neither: a window's position reads as 0, 0 there.
bool WindowPositionsKnown();

// Keeps a top-level window's outer bounds (frame included) where they were set. A window manager
// reports its frame only after the window is on the screen, asynchronously; the client size
// given before then was for no frame, so the bounds are given again once, when the frame becomes
// known. After that, or when no frame has come a moment after the window was shown, the window is
// the user's: moving or resizing it is never undone.
class OuterBounds : public QObject {
 public:
  explicit OuterBounds(QWidget& window, bool positionsKnown = WindowPositionsKnown());

  // Bounds saved on a screen that is gone are moved onto one that is there.
  void Set(const QRect& outer);
  // Where positions are not known, the position is the one that was set: an invented one must
  // not replace it in the settings.
  QRect Get() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply();
  QMargins FrameMargins() const;

  QWidget& window_;
  const bool positionsKnown_;
  QTimer frameWait_;
  QRect wanted_;
  QMargins appliedMargins_;
  bool set_ = false;
  bool settled_ = false;  // applied with the frame that the window has on the screen
};

// Outer bounds moved onto the screens of this run when their title bar is on none of them.
QRect PlacedOnScreens(const QRect& outer);

// Whether a window can stand at these outer bounds: a size not below its minimum and not larger
// than four times the screen (one the user could not handle and the system would have to hold),
// with edges that screen coordinates can hold. A position off the screen is usable.
bool AreUsableWindowBounds(int32_t left, int32_t top, int32_t width, int32_t height,
                           const QSize& minimum);

}  // namespace qel
