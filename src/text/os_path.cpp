#include "text/os_path.h"

#include <cstdio>
#include <string_view>

#include "text/codec.h"
#include "text/errors.h"

namespace qel {
namespace {

// Reads the code point at utf8[i] of well-formed UTF-8 and moves i past it.
char32_t NextCodePoint(std::string_view utf8, std::size_t& i) {
  const auto c = static_cast<unsigned char>(utf8[i++]);
  if (c < 0x80) return c;
  const int more = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
  char32_t cp = c & (0x3F >> more);
  for (int k = 0; k < more; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
  return cp;
}

bool IsReserved(char32_t cp) { return cp >= 0xF780 && cp <= 0xF7FF; }
bool IsSelector(char32_t cp) { return cp >= 0xFE00 && cp <= 0xFE0F; }

std::string HexBytes(std::string_view bytes) {
  std::string s;
  for (unsigned char b : bytes) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%s0x%02X", s.empty() ? "" : " ", b);
    s += buffer;
  }
  return s;
}

// The messages are built in UTF-8 and encoded directly; a CP932 name goes in as it is.
[[noreturn]] void Fail(const std::string& message) {
  throw ConvertError(EncodeCp932(message).bytes);
}

[[noreturn]] void Fail(const std::string& before, const std::string& cp932Name,
                       const std::string& after) {
  throw ConvertError(EncodeCp932(before).bytes + cp932Name + EncodeCp932(after).bytes);
}

}  // namespace

std::string OsPath(const std::string& cp932Name) {
  std::string path = DecodeCp932(cp932Name);
  // Cp932Width turns the position in the decoded text back into the byte offset in the name.
  std::size_t offset = 0;
  for (std::size_t i = 0; i < path.size();) {
    const char32_t cp = NextCodePoint(path, i);
    if (cp == 0) {
      // The system call would end the path here and name another file.
      Fail("ファイル名に NUL 文字があります");
    }
    if (IsReserved(cp)) {
      Fail("ファイル名 '", cp932Name,
           "' には文字として読めないバイト " + HexBytes(cp932Name.substr(offset, 1)) +
               " があります");
    }
    if (IsSelector(cp)) {
      // The bytes stand for the same character as another sequence; a path cannot tell them
      // apart, so this name would not come back from the file system as it is.
      Fail("ファイル名 '", cp932Name,
           "' の " + HexBytes(cp932Name.substr(offset - 2, 2)) +
               " は他のコードと同じ文字を表すため、パスにできません");
    }
    offset += static_cast<std::size_t>(Cp932Width(cp));
  }
  return path;
}

std::string NameFromOsPath(const std::string& osPath) {
  EncodeResult encoded = EncodeCp932(osPath);
  if (!encoded.ok() && encoded.badChar == U'\uFFFD' &&
      std::string_view(osPath).substr(encoded.badOffset, 3) != "\uFFFD") {
    Fail("パスに UTF-8 として読めないバイト " +
         HexBytes(std::string_view(osPath).substr(encoded.badOffset, 1)) + " があります");
  }
  // The name must lead back to this very path: besides what CP932 cannot hold, no typed variant
  // (U+301C would come back as U+FF5E), no reserved code point, no variation selector, no NUL.
  for (std::size_t i = 0; i < osPath.size();) {
    const std::size_t start = i;
    const char32_t cp = NextCodePoint(osPath, i);
    const std::string_view character = std::string_view(osPath).substr(start, i - start);
    if (cp == 0 || IsReserved(cp) || IsSelector(cp) ||
        (cp >= 0x80 && DecodeCp932(EncodeCp932(character).bytes) != character)) {
      Fail("パスの文字 '" + CodePointName(cp) +
           "' はこのプログラムの文字コード (Shift-JIS) のファイル名に使えません");
    }
  }
  return std::move(encoded.bytes);
}

std::string PathForMessage(const std::string& osPath) {
  try {
    return NameFromOsPath(osPath);
  } catch (const ConvertError&) {
  }
  std::string message;
  std::string_view rest(osPath);
  while (!rest.empty()) {
    const EncodeResult result = EncodeCp932(rest);
    if (result.ok()) {
      message += result.bytes;
      break;
    }
    message += EncodeCp932(rest.substr(0, result.badOffset)).bytes;
    message += CodePointName(result.badChar);
    // Past the character, or past one byte where the path is not UTF-8.
    std::size_t next = result.badOffset + 1;
    while (result.badChar != U'\uFFFD' && next < rest.size() &&
           (static_cast<unsigned char>(rest[next]) & 0xC0) == 0x80) {
      ++next;
    }
    rest.remove_prefix(next);
  }
  return message;
}

}  // namespace qel
