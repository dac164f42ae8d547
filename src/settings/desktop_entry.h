#pragma once

#include <string>

namespace qel {

// Desktop entry files are UTF-8; these helpers take and give the UTF-8 bytes of the OS.

// One argument of an Exec= key in double quotes, with `"`, `` ` ``, `$` and `\` escaped by a
// backslash and `%` doubled, so that no character of it is read as a field code or a separator.
std::string QuoteExecArgument(const std::string& argument);

// A value of the string type: backslash, newline, tab and carriage return as escape sequences.
std::string EscapeDesktopString(const std::string& value);

// The Exec= value that starts program with the one file being opened as its argument.
std::string ExecOpeningFile(const std::string& program);

}  // namespace qel
