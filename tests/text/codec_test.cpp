/*
 * Tests the conversion between CP932 bytes and Unicode text in both directions. The round-trip
 * tests decode bytes to UTF-8, encode them again and expect the same bytes, over single bytes,
 * byte pairs and random strings. The UTF-16 tests take the UTF-8 path as their reference and
 * compare code points, bytes and success with it. Tables of fixed cases then pin single mappings,
 * the place and character reported for text that cannot be encoded, and the messages of
 * ConvertError.
 */
#include "text/codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "text/errors.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

// Expects complete, well-formed UTF-8, since neither the length nor the continuation bytes are
// checked. The lead byte gives the length, and each further byte adds six bits. For E3 81 82 the
// length is 3, the lead byte leaves 3, then 3 << 6 | 1 is 0xC1 and 0xC1 << 6 | 2 is U+3042.
std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> result;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The shift leaves the payload bits of the lead byte: mask 0x1F for two bytes, 0x0F for three,
    // 0x07 for four.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    result.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return result;
}

// Puts a space after each byte, the last one too, which is why the failure message in
// ExpectLossless goes on with "at " directly.
std::string Hex(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    s += kDigits[c >> 4];
    s += kDigits[c & 0xF];
    s += ' ';
  }
  return s;
}

// The round trip, and the byte count the display layer derives from the decoded text.
void ExpectLossless(const std::string& bytes) {
  const std::string text = DecodeCp932(bytes);
  const EncodeResult encoded = EncodeCp932(text);
  ASSERT_TRUE(encoded.ok()) << Hex(bytes) << "at " << encoded.badOffset;
  ASSERT_EQ(encoded.bytes, bytes) << Hex(bytes);
  // The widths have to add up to the byte count even where one character decodes to two code
  // points: 0xED 0x40 gives U+7E8A and U+FE00, which together must count 2.
  std::size_t width = 0;
  for (char32_t cp : CodePoints(text)) width += static_cast<std::size_t>(Cp932Width(cp));
  ASSERT_EQ(width, bytes.size()) << Hex(bytes);
}

TEST(Cp932RoundTrip, EverySingleByteAloneAtTheEndAndBeforeAnAsciiLetter) {
  for (int b = 0; b < 0x100; ++b) {
    const std::string byte(1, static_cast<char>(b));
    ExpectLossless(byte);
    ExpectLossless("A" + byte);
    // "A" is 0x41, a possible trail byte, so a lead byte can form a pair here: 0x83 with "A" is ア.
    // In the two calls above the byte comes last and has nothing to pair with.
    ExpectLossless(byte + "A");
  }
}

TEST(Cp932RoundTrip, EveryLeadByteWithEveryTrailByte) {
  for (int lead = 0; lead < 0x100; ++lead) {
    for (int trail = 0; trail < 0x100; ++trail) {
      // The braces make a string of exactly these two characters, so a zero byte in either place
      // is kept.
      ExpectLossless(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
}

// Every pair that is a character of its own, and every byte that is not: the pieces of the
// randomized texts.
struct Pieces {
  std::vector<std::string> characters;
  std::vector<std::string> invalid;
};

const Pieces& AllPieces() {
  // Built on the first call and shared by the tests that draw from it, as it decodes all 65,536
  // byte pairs.
  static const Pieces pieces = [] {
    Pieces p;
    for (int b = 0; b < 0x100; ++b) {
      const std::string byte(1, static_cast<char>(b));
      (CodePoints(DecodeCp932(byte)).front() >= 0xF780 ? p.invalid : p.characters).push_back(byte);
      for (int trail = 0; trail < 0x100; ++trail) {
        const std::string pair = byte + static_cast<char>(trail);
        const std::vector<char32_t> cps = CodePoints(DecodeCp932(pair));
        // A first code point from U+F780 to U+F7FF stands for a byte without a character, so the
        // pair is no character of its own: 0x81 0x20 decodes to U+F781 and a space and is left
        // out.
        if (cps.front() < 0xF780 || cps.front() > 0xF7FF) {
          if (cps.size() == 1 || cps[1] >= 0xFE00) p.characters.push_back(pair);
        }
      }
    }
    return p;
  }();
  return pieces;
}

TEST(Cp932RoundTrip, RandomByteStrings) {
  // The fixed seed repeats the same strings on each run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 random(932);
  // Length 0 is drawn too, so the empty string has to survive the round trip with width 0.
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<int> byte(0, 0xFF);
  for (int i = 0; i < 20000; ++i) {
    std::string bytes(static_cast<std::size_t>(length(random)), '\0');
    for (char& c : bytes) c = static_cast<char>(byte(random));
    ExpectLossless(bytes);
  }
}

TEST(Cp932RoundTrip, RandomMixesOfCharactersAndInvalidBytes) {
  const Pieces& pieces = AllPieces();
  // Stops the test if the decoder yields too few characters. With an empty list, size() - 1 below
  // would wrap around and the index would point outside the vector.
  ASSERT_GT(pieces.characters.size(), 7000u);
  std::mt19937 random(1932);
  std::uniform_int_distribution<int> length(0, 16);
  std::uniform_int_distribution<std::size_t> character(0, pieces.characters.size() - 1);
  std::uniform_int_distribution<std::size_t> invalid(0, pieces.invalid.size() - 1);
  // About one piece in five comes from the invalid list. Neighbouring pieces may combine into
  // something new: 0x82 and 0xA0 each have no character alone, but side by side they are あ. The
  // round trip must hold for the joined bytes, whatever the pieces were.
  std::bernoulli_distribution takeInvalid(0.2);
  for (int i = 0; i < 20000; ++i) {
    std::string bytes;
    for (int n = length(random); n > 0; --n) {
      bytes += takeInvalid(random) ? pieces.invalid[invalid(random)]
                                   : pieces.characters[character(random)];
    }
    ExpectLossless(bytes);
  }
}

// The UTF-16 paths against the UTF-8 ones: the same code points decoded, the same bytes encoded,
// failing on the same texts.
std::u16string Utf16Of(const std::vector<char32_t>& codePoints) {
  std::u16string units;
  for (char32_t cp : codePoints) {
    // Above U+FFFF the value less 0x10000 is split into two halves of ten bits. U+1F600 leaves
    // 0xF600, whose upper bits are 0x3D and lower bits 0x200, giving D83D DE00.
    if (cp >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(cp);
    }
  }
  return units;
}

std::u16string DecodedToUtf16(const std::string& bytes) {
  // The decoder writes into memory the caller provides, so the string first gets one unit per byte
  // plus the slack. The returned count then cuts off the unused rest.
  std::u16string units(bytes.size() + kUtf16DecodeSlack, u'\0');
  units.resize(DecodeCp932(bytes, units.data()));
  return units;
}

// Checks the decoded units against the UTF-8 path first. The second half then encodes those units
// and expects the original bytes back.
void ExpectSameAsUtf8(const std::string& bytes) {
  const std::u16string units = DecodedToUtf16(bytes);
  ASSERT_EQ(units, Utf16Of(CodePoints(DecodeCp932(bytes)))) << Hex(bytes);
  const EncodeResult encoded = EncodeCp932(units);
  ASSERT_TRUE(encoded.ok()) << Hex(bytes);
  ASSERT_EQ(encoded.bytes, bytes) << Hex(bytes);
}

TEST(Cp932Utf16, DecodesEveryPairAndByteAsTheUtf8Path) {
  for (int lead = 0; lead < 0x100; ++lead) {
    const std::string single(1, static_cast<char>(lead));
    ExpectSameAsUtf8(single);
    ExpectSameAsUtf8("A" + single);
    for (int trail = 0; trail < 0x100; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      ExpectSameAsUtf8(pair);
      // The letters put the pair in the middle of a text, so a lead byte in second place has a
      // following byte to consider, where the bare pair simply ends.
      ExpectSameAsUtf8("x" + pair + "y");
    }
  }
}

TEST(Cp932Utf16, RandomBytesAndMixesAsTheUtf8Path) {
  const Pieces& pieces = AllPieces();
  std::mt19937 random(16);
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> byte(0, 0xFF);
  std::uniform_int_distribution<std::size_t> character(0, pieces.characters.size() - 1);
  for (int i = 0; i < 20000; ++i) {
    std::string bytes(static_cast<std::size_t>(length(random)), '\0');
    for (char& c : bytes) c = static_cast<char>(byte(random));
    ExpectSameAsUtf8(bytes);
    std::string mixed;
    for (int n = length(random); n > 0; --n) mixed += pieces.characters[character(random)];
    // The run of listed characters comes first and the arbitrary bytes after it, so the decoder
    // meets the change within one text. Either part may be empty.
    ExpectSameAsUtf8(mixed + bytes);
  }
}

TEST(Cp932Utf16, EncodesTypedTextAsTheUtf8Path) {
  // Characters, their alternatives and selectors, the usual Unicode forms of JIS characters, and
  // code points CP932 cannot hold, among them one outside the Basic Multilingual Plane.
  const char32_t kCodePoints[] = {U'A',   U'\r',  U'\0',  0x7E8A,  0x2235, 0xFE00, 0xFE01,
                                  0xFE02, 0x301C, 0x2014, 0xFF5E,  0x00A5, 0xF780, 0xF7FF,
                                  0xE000, 0xFF61, 0x3042, 0x1F600, 0x00A2, 0x2460};
  std::mt19937 random(932);
  std::uniform_int_distribution<int> length(0, 8);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kCodePoints) - 1);
  for (int i = 0; i < 20000; ++i) {
    std::vector<char32_t> cps;
    for (int n = length(random); n > 0; --n) cps.push_back(kCodePoints[pick(random)]);
    std::string utf8;
    for (char32_t cp : cps) {
      char buffer[4];
      const int len = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
      // The cast keeps the low eight bits, so 0xF00 >> len leaves the marker 0xC0, 0xE0 or 0xF0
      // for two, three or four bytes. U+3042 needs three: 0x1E0 | 3 becomes 0xE3, and the loop
      // adds 0x81 and 0x82.
      buffer[0] = static_cast<char>(len == 1 ? cp : (0xF00 >> len) | (cp >> (6 * (len - 1))));
      for (int k = 1; k < len; ++k) {
        buffer[k] = static_cast<char>(0x80 | ((cp >> (6 * (len - 1 - k))) & 0x3F));
      }
      utf8.append(buffer, static_cast<std::size_t>(len));
    }
    // Proves the UTF-8 built by hand above before it serves as the reference.
    ASSERT_EQ(CodePoints(utf8), cps);
    const EncodeResult fromUtf8 = EncodeCp932(utf8);
    const EncodeResult fromUtf16 = EncodeCp932(Utf16Of(cps));
    // Both paths must agree on success. The bytes are compared only when the text could be
    // encoded, and the reported offsets are not compared.
    ASSERT_EQ(fromUtf16.ok(), fromUtf8.ok()) << i;
    if (fromUtf8.ok()) {
      ASSERT_EQ(fromUtf16.bytes, fromUtf8.bytes) << i;
    }
  }
  // A lone surrogate has no UTF-8 form at all.
  EXPECT_FALSE(EncodeCp932(std::u16string(1, u'\xD800')).ok());
  EXPECT_FALSE(EncodeCp932(u"a\xDC00").ok());
}

// Both sides are C strings, so a case cannot contain a zero byte.
struct Mapping {
  const char* bytes;
  const char* utf8;
};

TEST(Cp932Decode, KnownMappings) {
  const Mapping kCases[] = {
      {"A\\~", "A\\~"},
      {"\xB1", "ｱ"},
      {"\x82\xA0", "あ"},
      {"\x8A\xBF\x8E\x9A", "漢字"},
      {"\x81\x40", "\u3000"},
      {"\x87\x40", "①"},
      {"\x81\x60", "\uFF5E"},
      {"\x81\x5C", "\u2015"},
      {"\xF0\x40", "\uE000"},
      // Shared characters: iconv's encoder picks the plain one.
      {"\xFA\x5C", "\u7E8A"},
      {"\xED\x40", "\u7E8A\uFE00"},
      {"\xFA\x40", "ⅰ"},
      {"\xEE\xEF", "ⅰ\uFE00"},
      {"\x81\xE6", "∵"},
      {"\x87\x9A", "∵\uFE00"},
      {"\xFA\x5B", "∵\uFE01"},
      // Bytes without a character.
      {"\x80", "\uF780"},
      {"\xA0", "\uF7A0"},
      {"\xFD\xFE\xFF", "\uF7FD\uF7FE\uF7FF"},
      {"\x82", "\uF782"},
      {"\x81\x20", "\uF781 "},
      {"\x81\x7F@", "\uF781\x7F@"},
      {"\x85\x40", "\uF785@"},  // an unassigned pair: its trail stands alone
  };
  for (const Mapping& m : kCases) {
    EXPECT_EQ(DecodeCp932(m.bytes), m.utf8) << Hex(m.bytes);
    // Each row has to hold in both directions, so the text must be the exact form the decoder
    // gives.
    EXPECT_EQ(ToCp932(m.utf8), m.bytes) << Hex(m.bytes);
  }
}

TEST(Cp932Encode, AcceptsTheUsualUnicodeFormsOfJisCharacters) {
  const Mapping kCases[] = {
      {"\x81\x60", "\u301C"}, {"\x81\x5C", "\u2014"}, {"\x81\x7C", "\u2212"},
      {"\x81\x61", "\u2016"}, {"\x81\x91", "\u00A2"}, {"\x81\x92", "\u00A3"},
      {"\x81\xCA", "\u00AC"},
  };
  // Tested in this direction only, because the bytes decode to another form: 0x81 0x60 gives
  // U+FF5E, not U+301C.
  for (const Mapping& m : kCases) EXPECT_EQ(ToCp932(m.utf8), m.bytes) << m.utf8;
}

TEST(Cp932Encode, ReportsTheFirstCharacterCp932CannotHold) {
  struct Case {
    const char* utf8;
    // Counted in bytes of the UTF-8 text, to the start of the failing character or sequence: after
    // あ it is 3, and for "ab" with a cut-off sequence it is 2.
    std::size_t offset;
    char32_t character;
  };
  const Case kCases[] = {
      {"ab\U0001F600c", 2, U'\U0001F600'},
      {"あ한글", 3, U'\uD55C'},
      {"\u00A5", 0, U'\u00A5'},
      {"A\uFE00", 1, U'\uFE00'},       // a selector after a character without alternatives
      {"\u7E8A\uFE01", 3, U'\uFE01'},  // 纊 has one alternative only
      {"\uFE00", 0, U'\uFE00'},
      // Not UTF-8: a stray continuation byte, a truncated sequence, an overlong form, a
      // surrogate, beyond U+10FFFF.
      {"a\x80", 1, U'\uFFFD'},
      {"ab\xE3\x81", 2, U'\uFFFD'},
      {"\xC0\x80", 0, U'\uFFFD'},
      {"x\xED\xA0\x80", 1, U'\uFFFD'},
      {"\xF4\x90\x80\x80", 0, U'\uFFFD'},
  };
  for (const Case& c : kCases) {
    const EncodeResult result = EncodeCp932(c.utf8);
    EXPECT_FALSE(result.ok()) << c.utf8;
    EXPECT_EQ(result.badOffset, c.offset) << c.utf8;
    EXPECT_EQ(result.badChar, c.character) << c.utf8;
  }
}

TEST(Cp932Encode, ToCp932ThrowsAMessageNamingTheCharacter) {
  struct Case {
    const char* utf8;
    const char* message;
  };
  // The first failing character is named, so 顔 passes and 😀 is reported. A real U+FFFD in the text
  // and a byte that is not UTF-8 must give different messages, although EncodeCp932 reports U+FFFD
  // as the character for malformed text.
  const Case kCases[] = {
      {"顔😀", "'U+1F600' はこのプログラムの文字コード (Shift-JIS) で表せません"},
      {"\uFFFD", "'U+FFFD' はこのプログラムの文字コード (Shift-JIS) で表せません"},
      {"ab\xE3", "文字列に UTF-8 として読めないバイト 0xE3 があります"},
  };
  for (const Case& c : kCases) {
    try {
      ToCp932(c.utf8);
      ADD_FAILURE() << "no ConvertError for " << c.utf8;
    } catch (const ConvertError& e) {
      // The message is in CP932 and is decoded before the comparison with the UTF-8 literal.
      EXPECT_EQ(DecodeCp932(e.what()), c.message);
    }
  }
}

TEST(SjisLiteral, GivesTheCp932BytesOnce) {
  EXPECT_EQ(QEL_SJIS("漢字 ～ ①"), "\x8A\xBF\x8E\x9A \x81\x60 \x87\x40");
  const std::string* first = nullptr;
  for (int i = 0; i < 2; ++i) {
    // The same place in the code runs twice and must give the same object both times, so the
    // second pass compares its address with the one kept from the first.
    const std::string& text = QEL_SJIS("保存しますか?");
    if (first == nullptr) first = &text;
    EXPECT_EQ(&text, first);
  }
}

}  // namespace
}  // namespace qel
