#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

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

// Whether a window can stand with this outer size: not below its minimum, and not larger than
// four times the screen (a size the user could not handle and the system would have to hold).
bool IsUsableWindowSize(const QSize& outer, const QSize& minimum);

}  // namespace qel
