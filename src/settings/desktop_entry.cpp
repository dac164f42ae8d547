#include "settings/desktop_entry.h"

namespace qel {

QByteArray QuoteExecArgument(const QByteArray& argument) {
  QByteArray quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

QByteArray EscapeDesktopString(const QByteArray& value) {
  QByteArray escaped;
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

QByteArray ExecOpeningFile(const QByteArray& program) {
  // Quoting comes first: the string escapes are undone by the reader before it unquotes.
  return EscapeDesktopString(QuoteExecArgument(program)) + " %f";
}

}  // namespace qel
