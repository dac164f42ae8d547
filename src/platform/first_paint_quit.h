#pragma once

#include <vector>

class QWidget;

namespace qel {

// For timing the start-up from outside: once one of `widgets` has been painted for the first
// time, writes "painted" and a line end to the standard output and quits the event loop. The line
// is written when the paint is done, before anything else of the exit.
void QuitAfterFirstPaint(const std::vector<QWidget*>& widgets);

}  // namespace qel
