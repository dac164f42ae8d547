/*
 * Pushes and pops the wait cursor on Qt's override stack, so objects can nest.
 */
#include "platform/hourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace qel {

HourGlass::HourGlass() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

HourGlass::~HourGlass() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace qel
