#include "tool/json_string.h"

#include "text/mbstring.h"

namespace qel {

namespace {

// Six bits go into each byte after the first: U+3042 becomes E3 81 82. Surrogates are not checked
// here; ReadJsonString rules them out or joins them first.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The four hexadecimal digits at text[pos], or -1.
int ReadHex4(std::string_view text, std::size_t pos) {
  if (pos + 4 > text.size()) return -1;
  int value = 0;
  for (std::size_t i = pos; i < pos + 4; ++i) {
    const int digit = HexDigitValue(text[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

void AppendJsonString(std::string_view utf8, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : utf8) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
    // characters below.
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

std::optional<std::string> ReadJsonString(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || text[pos] != '"') return std::nullopt;
  std::string value;
  for (std::size_t p = pos + 1; p < text.size(); ++p) {
    const char c = text[p];
    if (c == '"') {
      pos = p + 1;
      return value;
    }
    if (c != '\\') {
      value += c;
      continue;
    }
    if (++p >= text.size()) return std::nullopt;
    switch (text[p]) {
      case '"':
      case '\\':
      case '/':
        value += text[p];
        break;
      case 'b':
        value += '\b';
        break;
      case 'f':
        value += '\f';
        break;
      case 'n':
        value += '\n';
        break;
      case 'r':
        value += '\r';
        break;
      case 't':
        value += '\t';
        break;
      case 'u': {
        int unit = ReadHex4(text, p + 1);
        if (unit < 0) return std::nullopt;
        // Leaves p on the last digit; the loop's own step moves past it.
        p += 4;
        char32_t codePoint = static_cast<char32_t>(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          const int low = p + 2 < text.size() && text[p + 1] == '\\' && text[p + 2] == 'u'
                              ? ReadHex4(text, p + 3)
                              : -1;
          if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
          // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          codePoint = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                      (static_cast<char32_t>(low) - 0xDC00);
          p += 6;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
          return std::nullopt;
        }
        AppendUtf8(codePoint, value);
        break;
      }
      default:
        return std::nullopt;
    }
  }
  // The text ended before a closing quote.
  return std::nullopt;
}

}  // namespace qel
