#pragma once

namespace qel {

// Reads fontconfig's configuration and its list of installed faces. Qt does it at the first text
// it lays out, in the middle of building the window, and it takes milliseconds; called on a
// worker thread while Qt connects to the display, it is done by then. Safe on any thread, and
// does nothing the second time.
void LoadFontConfiguration();

}  // namespace qel
