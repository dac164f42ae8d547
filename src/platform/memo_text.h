#pragma once

#include <QString>
#include <QStringView>
#include <string>

#include "text/control_pictures.h"

namespace qel {

// How page text (CP932 bytes, lines ended by CR LF) stands in the text area: one block per line;
// inside a line a lone CR, a lone LF and a NUL show as visible control pictures, and everything
// else is the codec's decoding (bytes that are no character come as its reserved code points).
// Both directions are exact inverses, so unedited text comes back byte for byte.

// Cut and copy carry the page's own bytes beside the text, so that text holding bytes that are no
// character, or a lone CR or LF, pastes back into a text area as exactly those bytes.
inline constexpr const char* kPageBytesFormat = "application/x-qel-page-bytes";

// The text to give QPlainTextEdit::setPlainText or QTextCursor::insertText ("\n" between lines).
QString PageToDisplay(const std::string& bytes);

// The bytes of display text, with the paragraph separator U+2029 between lines (as
// QTextDocument::toRawText and QTextCursor::selectedText give it). Throws ConvertError naming the
// first character that CP932 cannot hold.
std::string DisplayToPage(QString text);

// CP932 bytes that a code point of display text stands for (the control pictures count 1).
int DisplayWidth(char32_t codePoint);

// Bytes of the first units UTF-16 units of a line of display text.
int LineBytes(QStringView line, qsizetype units);

// The UTF-16 index in a line of display text at which byte offset bytes falls, moved back to
// the start of its character (a variation selector belongs to the character before it).
qsizetype LineUnitsForBytes(QStringView line, int bytes);

}  // namespace qel
