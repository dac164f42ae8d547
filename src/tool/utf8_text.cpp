/*
 * Converts page text between CP932 and UTF-8 in both directions. Going out, the text is cut at CR,
 * LF and NUL, and the pieces between them are decoded. Coming back, TextFromUtf8 splits it into
 * lines, EncodeLine cuts each line at control pictures, and EncodePiece encodes what lies between,
 * adding bytes and unencodable characters to one shared result.
 */
#include "tool/utf8_text.h"

#include <algorithm>

#include "text/codec.h"
#include "text/control_pictures.h"

namespace qel {

namespace {

// U+240x in UTF-8 is E2 90 8x.
constexpr char kPictureLead1 = '\xE2';
constexpr char kPictureLead2 = '\x90';

void AppendPicture(char16_t picture, std::string& out) {
  out += kPictureLead1;
  out += kPictureLead2;
  // The last byte carries the low six bits: U+240D gives 0x80 | 0x0D, which is 8D.
  out += static_cast<char>(0x80 | (picture & 0x3F));
}

// The byte that a control picture stands for, or -1 when the three bytes at p are none.
int PictureByte(std::string_view line, std::size_t p) {
  if (p + 2 >= line.size() || line[p] != kPictureLead1 || line[p + 1] != kPictureLead2) return -1;
  const char16_t codePoint = 0x2400 | (static_cast<unsigned char>(line[p + 2]) & 0x3F);
  if (codePoint == kLoneCrPicture) return '\r';
  if (codePoint == kLoneLfPicture) return '\n';
  if (codePoint == kNulPicture) return '\0';
  return -1;
}

// Bytes of the UTF-8 sequence at p; 1 for a byte that starts none.
std::size_t SequenceLength(std::string_view s, std::size_t p) {
  const auto lead = static_cast<unsigned char>(s[p]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  // A cut-off or malformed sequence counts as one byte, so that the caller still moves forward and
  // tries the next byte.
  if (p + length > s.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(s[p + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

std::size_t CodePointsIn(std::string_view utf8) {
  std::size_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Encodes line[begin, end), going on after each character that fails. In "a", a four-byte emoji
// and "b", the encoder stops at offset 1; column 2 is recorded and encoding resumes at offset 5.
// Columns count code points from the start of the line, not of the piece.
void EncodePiece(std::string_view line, std::size_t begin, std::size_t end, std::size_t lineNumber,
                 bool replace, TextFromUtf8Result& result) {
  std::size_t from = begin;
  while (from < end) {
    const std::string_view piece = line.substr(from, end - from);
    EncodeResult encoded = EncodeCp932(piece);
    if (encoded.ok()) {
      result.bytes += encoded.bytes;
      return;
    }
    // What comes before the first unencodable character encodes by itself.
    result.bytes += EncodeCp932(piece.substr(0, encoded.badOffset)).bytes;
    const std::size_t bad = from + encoded.badOffset;
    result.unencodable.push_back(
        {lineNumber, CodePointsIn(line.substr(0, bad)) + 1, encoded.badChar});
    if (replace) result.bytes += "\x81\xAC";  // 〓
    from = std::min(end, bad + SequenceLength(line, bad));
  }
}

void EncodeLine(std::string_view line, std::size_t lineNumber, bool replace,
                TextFromUtf8Result& result) {
  std::size_t begin = 0;
  for (std::size_t p = 0; p < line.size(); ++p) {
    const int byte = PictureByte(line, p);
    if (byte < 0) continue;
    EncodePiece(line, begin, p, lineNumber, replace, result);
    result.bytes += static_cast<char>(byte);
    // With the loop's own ++p this steps over the three bytes: a picture at 3 leaves p at 5 and
    // the next piece begins at 6.
    p += 2;
    begin = p + 1;
  }
  EncodePiece(line, begin, line.size(), lineNumber, replace, result);
}

}  // namespace

// "a\r\nb\r" becomes "a\nb" and the picture of the lone CR.
void AppendTextAsUtf8(std::string_view cp932, std::string& out) {
  std::size_t begin = 0;
  for (std::size_t p = 0; p < cp932.size(); ++p) {
    const char c = cp932[p];
    if (c != '\r' && c != '\n' && c != '\0') continue;
    // No trail byte is CR, LF or NUL, so the pieces between them hold whole characters.
    out += DecodeCp932(cp932.substr(begin, p - begin));
    if (c == '\r' && p + 1 < cp932.size() && cp932[p + 1] == '\n') {
      out += '\n';
      ++p;
    } else {
      AppendPicture(c == '\r' ? kLoneCrPicture : c == '\n' ? kLoneLfPicture : kNulPicture, out);
    }
    begin = p + 1;
  }
  out += DecodeCp932(cp932.substr(begin));
}

std::string TextAsUtf8(std::string_view cp932) {
  std::string out;
  AppendTextAsUtf8(cp932, out);
  return out;
}

TextFromUtf8Result TextFromUtf8(std::string_view utf8, bool replace, std::size_t firstLine) {
  TextFromUtf8Result result;
  std::size_t lineNumber = firstLine;
  std::size_t begin = 0;
  // begin may equal the size: "a\n" then has an empty last line, which adds nothing, and the loop
  // leaves by the break.
  while (begin <= utf8.size()) {
    const std::size_t lf = utf8.find('\n', begin);
    if (lf == std::string_view::npos) {
      EncodeLine(utf8.substr(begin), lineNumber, replace, result);
      break;
    }
    std::size_t end = lf;
    // Only one CR belongs to the line end; in "a\r\r\n" the first stays in the line. The check on
    // begin keeps an empty first line from reading before the text.
    if (end > begin && utf8[end - 1] == '\r') --end;
    EncodeLine(utf8.substr(begin, end - begin), lineNumber, replace, result);
    result.bytes += "\r\n";
    begin = lf + 1;
    ++lineNumber;
  }
  return result;
}

}  // namespace qel
