#pragma once

class QWidget;

namespace qel {

// For timing the start-up from outside: once `widget` has been painted for the first time,
// writes "painted" and a line end to the standard output and quits the event loop. The line is
// written when the paint is done, before anything else of the exit.
void QuitAfterFirstPaint(QWidget* widget);

}  // namespace qel
