#pragma once

#include <functional>

class QObject;

namespace qel {

// Runs work from the event loop once the paints already asked for are done: the window system's
// update requests wait behind every other event, and work is queued behind them. Dropped when
// context goes first.
void AfterPaint(QObject* context, std::function<void()> work);

}  // namespace qel
