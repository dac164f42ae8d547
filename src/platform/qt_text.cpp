/*
 * Converts between CP932 bytes and QString by way of UTF-8, with the codec mapping the characters.
 * FromQString goes through Utf8Of, which stops at half a surrogate pair before the codec sees the
 * text.
 */
#include "platform/qt_text.h"

#include <cstdio>

#include "text/codec.h"
#include "text/errors.h"

namespace qel {

QString ToQString(const std::string& cp932) { return QString::fromStdString(DecodeCp932(cp932)); }

std::string FromQString(const QString& text) { return ToCp932(Utf8Of(text)); }

std::string Utf8Of(const QString& text) {
  if (text.isValidUtf16()) return text.toStdString();
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A whole pair is stepped over as one: D83D DE00 passes, while D83D alone is reported as
    // U+D83D.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
    } else if (text[i].isSurrogate()) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(text[i].unicode()));
      throw ConvertError(EncodeCp932(std::string("'") + name +
                                     "' はこのプログラムの文字コード (Shift-JIS) で表せません")
                             .bytes);
    }
  }
  return text.toStdString();
}

}  // namespace qel
