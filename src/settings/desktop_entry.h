#pragma once

#include <QByteArray>

namespace qel {

// Desktop entry files are UTF-8; these helpers take and give the UTF-8 bytes of the OS.

// One argument of an Exec= key in double quotes, with `"`, `` ` ``, `$` and `\` escaped by a
// backslash and `%` doubled, so that no character of it is read as a field code or a separator.
QByteArray QuoteExecArgument(const QByteArray& argument);

// A value of the string type: backslash, newline, tab and carriage return as escape sequences.
QByteArray EscapeDesktopString(const QByteArray& value);

// The Exec= value that starts program with the one file being opened as its argument.
QByteArray ExecOpeningFile(const QByteArray& program);

}  // namespace qel
