#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qel {

// The one converter between the program's CP932 byte strings and UTF-8 (which the display layer
// turns into QString). Built on glibc iconv "CP932" (= WINDOWS-31J).
//
// Lossless by construction: EncodeCp932(DecodeCp932(b)).bytes == b for every byte string b.
//
// How bytes that have no unique Unicode character of their own come through:
// - A byte that does not start a valid CP932 character (0x80, 0xA0, 0xFD-0xFF, a lead byte
//   without a valid trail byte, a lead byte at the end) decodes to the reserved code point
//   U+F700 + byte (U+F780..U+F7FF), which encodes back to that one byte. A lead byte whose trail
//   is invalid is taken alone; decoding goes on at the byte after it. These code points lie in
//   the private use area outside CP932's user-defined characters (U+E000..U+E757) and show as a
//   visible box.
// - CP932 has sequences that share one Unicode character with another sequence (NEC row 13
//   against JIS row 2, NEC-selected IBM extensions 0xED/0xEE against IBM extensions 0xFA-0xFC).
//   The sequence that iconv's encoder chooses for the character decodes to the plain character;
//   every other sequence decodes to the character followed by a variation selector, U+FE00 for
//   the first alternative, U+FE01 for a second one, in ascending byte order. The selector is
//   invisible and the text area moves over the pair as one character. Encoding the pair gives
//   back the sequence it came from. Examples: 0xFA 0x5C is U+7E8A and 0xED 0x40 U+7E8A U+FE00;
//   0x81 0xE6 is U+2235, 0x87 0x9A U+2235 U+FE00 and 0xFA 0x5B U+2235 U+FE01.
//
// Text the user typed: encoding also accepts the usual Unicode forms of JIS characters
// (U+301C WAVE DASH, U+2014 EM DASH, U+2212 MINUS SIGN, U+2016 DOUBLE VERTICAL LINE,
// U+00A2 ¢, U+00A3 £, U+00AC ¬) as their CP932 characters. Nothing else is approximated (U+00A5
// YEN SIGN is not 0x5C). A character that CP932 cannot hold, or a variation selector that names
// no alternative of the character before it, is never replaced: encoding reports it (see
// EncodeResult).
//
// The conversion tables are asked of iconv on first use (a few milliseconds), not at start-up.

// Decodes CP932 bytes to UTF-8. Never fails.
std::string DecodeCp932(std::string_view bytes);

struct EncodeResult {
  std::string bytes;  // CP932; complete only when ok()
  // Byte offset into the UTF-8 input of the first character that CP932 cannot hold, or npos.
  std::size_t badOffset = std::string_view::npos;
  char32_t badChar = 0;  // that character
  bool ok() const { return badOffset == std::string_view::npos; }
};

// Encodes UTF-8 to CP932. Invalid UTF-8 is reported like an unencodable character (badChar is
// then U+FFFD).
EncodeResult EncodeCp932(std::string_view utf8);

// Encodes, throwing ConvertError (with a message that names the character) when CP932 cannot hold
// a character of the text.
std::string ToCp932(std::string_view utf8);

// The same conversions straight between CP932 and UTF-16, for the display layer's QString, with
// exactly the code points of the UTF-8 ones.

// Decodes bytes into out, which holds at least bytes.size() + kUtf16DecodeSlack units (no byte
// gives more than one unit); returns the number of units written. Never fails.
inline constexpr std::size_t kUtf16DecodeSlack = 2;
std::size_t DecodeCp932(std::string_view bytes, char16_t* out);

// Encodes UTF-16 to CP932. On failure only ok() is meaningful; ToCp932 of the text's UTF-8 says
// which character it is.
EncodeResult EncodeCp932(std::u16string_view utf16);

// Number of CP932 bytes that the code point stands for in decoded text: 1 for ASCII, half-width
// katakana and the reserved single-byte code points; 0 for a variation selector U+FE00..U+FE0F
// (its base character already counts 2); 2 for every other character. Lets the display layer
// count byte offsets without converting.
int Cp932Width(char32_t codePoint);

// The U+XXXX name of a code point, for messages about a character that CP932 cannot hold.
std::string CodePointName(char32_t codePoint);

}  // namespace qel
