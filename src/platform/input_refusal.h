#pragma once

#include <QStringView>
#include <optional>

class QInputMethodEvent;
class QKeyEvent;
class QWidget;

namespace qel {

// The first character of input text that the text controls refuse: one that CP932 cannot hold,
// a control picture or a reserved code point of the codec (they stand for bytes and cannot be
// typed). Line breaks ("\r", "\n", U+2029) are accepted. Nothing when the whole text may go in.
std::optional<char32_t> FirstRefusedChar(QStringView text);

// Whether Qt's editors insert the text of this key press (printable text, not a shortcut).
bool InsertsText(const QKeyEvent& event);

// Beeps and tells the user that the character cannot be entered (warning box, OK). With later,
// the message is shown from the event loop, for callers inside a drop, an edit in progress or an
// input-method event. While the message of a refusal waits or is open, further refusals in any
// control show nothing: an input method sends its commit again when the box takes the focus.
void RefuseInput(QWidget* owner, char32_t refused, bool later = false);

// For an editor's inputMethodEvent: whether the event commits text that is refused. The message
// then follows from the event loop; the editor is to get an empty event instead, which ends the
// composition with nothing inserted.
bool RefusesCommit(QWidget* owner, QInputMethodEvent* event);

}  // namespace qel
