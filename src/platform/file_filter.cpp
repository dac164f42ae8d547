/*
 * Decodes the filter string, walks its description and pattern pairs and writes each as one Qt
 * name filter.
 */
#include "platform/file_filter.h"

#include "platform/qt_text.h"

namespace qel {
namespace {

// Only ASCII letters are bracketed: "*.qel" becomes "*.[qQ][eE][lL]".
QString EitherCase(const QString& pattern) {
  QString either;
  for (const QChar c : pattern) {
    if (c.unicode() < 0x80 && c.isLetter()) {
      either += u'[' + c.toLower() + c.toUpper() + u']';
    } else {
      either += c;
    }
  }
  return either;
}

}  // namespace

QStringList QtNameFilters(const std::string& filter) {
  // Split after decoding: a CP932 trail byte can be "|".
  const QStringList parts = ToQString(filter).split(u'|');
  QStringList filters;
  // Steps by pairs; a last description with no pattern after it is dropped, so "A|*.x|B" gives one
  // filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      pattern = pattern == QStringLiteral("*.*") ? QStringLiteral("*") : EitherCase(pattern);
    }
    filters << parts[i] + QStringLiteral(" (") + patterns.join(QChar(u' ')) + QChar(u')');
  }
  return filters;
}

}  // namespace qel
