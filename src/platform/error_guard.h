#pragma once

#include <functional>
#include <string>

namespace qel {

// The application's error box: the message (CP932) with a full stop appended, caption "QEL",
// error icon, OK.
void ShowErrorBox(const std::string& message);

// Runs a handler and turns every error it raises (ConvertError, InOutError, std::bad_alloc, any
// other std::exception) into the error box, so that no exception crosses the Qt event loop and
// the program goes on. Returns false when the handler raised.
bool Guarded(const std::function<void()>& handler);

// Wraps a member handler for connect():
//   connect(BtnIndex, &QPushButton::clicked, this, GuardedSlot(this, &TfrmMain::BtnIndexClick));
template <class T>
auto GuardedSlot(T* object, void (T::*handler)()) {
  return [object, handler] { Guarded([&] { (object->*handler)(); }); };
}

}  // namespace qel
