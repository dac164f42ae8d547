#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

namespace qel::test {

// A name a screen reader can say in Japanese: one with a character beyond ASCII, or "OK".
inline bool IsJapaneseName(const QString& name) {
  if (name == QLatin1String("OK")) return true;
  for (const QChar c : name) {
    if (c.unicode() >= 0x3000) return true;
  }
  return false;
}

// The controls of a window that the keyboard reaches and that a screen reader could only call by
// their kind or by symbols, each as its object name or, without one, its class name.
inline std::vector<std::string> UnnamedControls(const QWidget& window) {
  std::vector<std::string> unnamed;
  for (QWidget* control : window.findChildren<QWidget*>()) {
    if (!(control->focusPolicy() & Qt::TabFocus) || control->focusProxy()) continue;
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control);
    if (access && IsJapaneseName(access->text(QAccessible::Name))) continue;
    unnamed.push_back(control->objectName().isEmpty() ? control->metaObject()->className()
                                                      : control->objectName().toStdString());
  }
  return unnamed;
}

}  // namespace qel::test
