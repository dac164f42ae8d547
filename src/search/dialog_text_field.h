#pragma once

#include <string>

class QLineEdit;
class QWidget;

namespace qel {

// What the platform's find and replace dialogs hold of a find or replace text.
inline constexpr int kDialogTextLimit = 255;

// A one-line field for a find or replace text. Typing or pasting is refused when the text would
// exceed kDialogTextLimit bytes in CP932 or hold a character that CP932 cannot hold; an input
// method's commit of such a character is refused with the text area's message.
QLineEdit* NewDialogTextField(QWidget* parent);

// The field's text in CP932.
std::string DialogFieldText(const QLineEdit* field);

// Puts text into the field, cut after the last whole character within kDialogTextLimit bytes.
void SetDialogFieldText(QLineEdit* field, const std::string& text);

}  // namespace qel
