/*
 * Turns a program path into the Exec= value of a desktop entry in two layers, quoting for the
 * command line and then escapes for the file's string type.
 */
#include "settings/desktop_entry.h"

namespace qel {

std::string QuoteExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    // A character gets a backslash or is doubled, not both: a$b%c becomes "a\$b%%c" with its
    // quotes.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string EscapeDesktopString(const std::string& value) {
  std::string escaped;
  for (char c : value) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// For /opt/a$b quoting gives "/opt/a\$b" and escaping "/opt/a\\$b". The %f is added last, outside
// the quotes and not doubled, so that it stays the field code for the opened file.
std::string ExecOpeningFile(const std::string& program) {
  // Quoting comes first: the string escapes are undone by the reader before it unquotes.
  return EscapeDesktopString(QuoteExecArgument(program)) + " %f";
}

}  // namespace qel
