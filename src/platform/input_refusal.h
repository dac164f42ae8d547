#pragma once

#include <QStringView>
#include <optional>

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
// the message is shown from the event loop, for callers inside a drop or an edit in progress.
void RefuseInput(QWidget* owner, char32_t refused, bool later = false);

}  // namespace qel
