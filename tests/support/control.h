#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace qel::test {

// The control of a window with this object name (its name in the window's code), searched among
// all the window's descendants. A missing control fails the test with an exception, so that
// a renamed control is reported instead of dereferenced.
template <class T>
T* Control(const QObject& window, const char* name) {
  T* control = window.findChild<T*>(QString::fromLatin1(name));
  if (control == nullptr) throw std::logic_error(std::string("no control named ") + name);
  return control;
}

}  // namespace qel::test
