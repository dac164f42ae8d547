#pragma once

#include <QObject>
#include <functional>

namespace qel {

// While it lives, the keys and the mouse reach none of the program's windows (a box that comes up
// meanwhile still gets them), so that the event loop can run while a command waits, the windows
// painted and the window system's close heard, without the user starting anything else. Esc calls
// escape, the way out of the wait.
class InputHold : public QObject {
 public:
  explicit InputHold(std::function<void()> escape);
  ~InputHold() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> escape_;
};

}  // namespace qel
