#include "platform/memo_text.h"

#include <utility>

#include "platform/qt_text.h"
#include "text/codec.h"

namespace qel {
namespace {

// Reads the code point at line[i] and moves i past it (a surrogate pair is one).
char32_t NextCodePoint(QStringView line, qsizetype& i) {
  const char16_t unit = line[i++].unicode();
  if (QChar::isHighSurrogate(unit) && i < line.size() && line[i].isLowSurrogate()) {
    return QChar::surrogateToUcs4(unit, line[i++].unicode());
  }
  return unit;
}

int UnitWidth(QStringView line, qsizetype& i) {
  const char16_t unit = line[i].unicode();
  if (unit < 0x80) {
    ++i;
    return 1;
  }
  return DisplayWidth(NextCodePoint(line, i));
}

}  // namespace

QString PageToDisplay(const std::string& bytes) {
  QString text(static_cast<qsizetype>(bytes.size() + kUtf16DecodeSlack), Qt::Uninitialized);
  char16_t* data = reinterpret_cast<char16_t*>(text.data());
  const qsizetype size = static_cast<qsizetype>(DecodeCp932(bytes, data));
  // CR, LF and NUL decode to themselves and never occur inside a character: map them in place.
  qsizetype out = 0;
  for (qsizetype in = 0; in < size; ++in) {
    char16_t unit = data[in];
    if (unit <= u'\r') {
      if (unit == u'\r') {
        if (in + 1 < size && data[in + 1] == u'\n') {
          ++in;
          unit = u'\n';
        } else {
          unit = kLoneCrPicture;
        }
      } else if (unit == u'\n') {
        unit = kLoneLfPicture;
      } else if (unit == 0) {
        unit = kNulPicture;
      }
    }
    data[out++] = unit;
  }
  text.truncate(out);
  return text;
}

std::string DisplayToPage(QString text) {
  // The line ends and control pictures back to their bytes in one pass, then straight to CP932.
  // A line end takes two units, everything else one.
  std::u16string units(static_cast<std::size_t>(text.size()) * 2, u'\0');
  char16_t* out = units.data();
  for (const QChar c : std::as_const(text)) {
    switch (c.unicode()) {
      case QChar::ParagraphSeparator:
        *out++ = u'\r';
        *out++ = u'\n';
        break;
      case kLoneCrPicture:
        *out++ = u'\r';
        break;
      case kLoneLfPicture:
        *out++ = u'\n';
        break;
      case kNulPicture:
        *out++ = u'\0';
        break;
      default:
        *out++ = c.unicode();
    }
  }
  units.resize(static_cast<std::size_t>(out - units.data()));
  EncodeResult result = EncodeCp932(units);
  if (result.ok()) return std::move(result.bytes);
  // The message names the character as the UTF-8 path finds it, a lone surrogate first.
  return ToCp932(Utf8Of(QString::fromStdU16String(units)));
}

int DisplayWidth(char32_t codePoint) {
  if (codePoint == kLoneCrPicture || codePoint == kLoneLfPicture || codePoint == kNulPicture) {
    return 1;
  }
  return Cp932Width(codePoint);
}

int LineBytes(QStringView line, qsizetype units) {
  int bytes = 0;
  qsizetype i = 0;
  while (i < units && i < line.size()) bytes += UnitWidth(line, i);
  return bytes;
}

qsizetype LineUnitsForBytes(QStringView line, int bytes) {
  int done = 0;
  qsizetype i = 0;
  while (i < line.size()) {
    qsizetype next = i;
    int width = UnitWidth(line, next);
    // A following zero-width code point (a variation selector) goes with this character.
    while (next < line.size()) {
      qsizetype after = next;
      if (UnitWidth(line, after) != 0) break;
      next = after;
    }
    if (done + width > bytes) break;
    done += width;
    i = next;
  }
  return i;
}

}  // namespace qel
