#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <cstdint>

class QWidget;

namespace qel {

// Keeps a top-level window's outer bounds (frame included) where they were set. A window manager
// reports its frame only after the window is on the screen, asynchronously; the client size
// given before then was for no frame, so the bounds are given again once, when the frame becomes
// known. After that the window is the user's: moving or resizing it is never undone.
class OuterBounds : public QObject {
 public:
  explicit OuterBounds(QWidget& window);

  void Set(const QRect& outer);
  QRect Get() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply();
  QMargins FrameMargins() const;

  QWidget& window_;
  QRect wanted_;
  QMargins appliedMargins_;
  bool set_ = false;
  bool settled_ = false;  // applied with the frame that the window has on the screen
};

// Whether a window can stand at these outer bounds: a size not below its minimum and not larger
// than four times the screen (one the user could not handle and the system would have to hold),
// with edges that screen coordinates can hold. A position off the screen is usable.
bool AreUsableWindowBounds(int32_t left, int32_t top, int32_t width, int32_t height,
                           const QSize& minimum);

}  // namespace qel
