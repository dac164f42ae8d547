#pragma once

class QPushButton;

namespace qel {

// Enter, like Space, clicks the button while it has the focus. Neither it nor any other button
// becomes a default button, so Enter anywhere else in the window is left to the focused control.
void ClickOnEnter(QPushButton& button);

}  // namespace qel
