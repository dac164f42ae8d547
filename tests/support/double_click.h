#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace qel::test {

// The events of a real double-click at the point at of widget (a view's viewport):
// QTest::mouseDClick leaves out the first release, and a view then takes the second press for a
// fresh one.
inline void DoubleClick(QWidget* widget, const QPoint& at) {
  QTest::mousePress(widget, Qt::LeftButton, {}, at);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(at),
                          QPointF(widget->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
  QApplication::sendEvent(widget, &doubleClick);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

}  // namespace qel::test
