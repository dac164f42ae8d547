/*
 * Checks the byte-level helpers for CP932 text, in which a character is one byte, or a lead byte
 * followed by a trail byte that may equal an ASCII character such as "@" (0x40). NextChar,
 * CopyChar and CompareChar take their pointers by reference and move them, so the tests check the
 * positions as well as the results. SplitHead relies on the same character steps to tell a
 * delimiter from a trail byte. The remaining tests cover padding, repetition and reading numbers,
 * with the results for unusable input.
 */
#include "text/mbstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace qel {
namespace {

struct NextCase {
  const char* name;
  std::string bytes;
  unsigned char width;
};

TEST(MbString, NextCharStepsOverWholeCharacters) {
  const NextCase cases[] = {
      {"ascii", "a@", 1},
      {"ideographic space", "\x81\x40", 2},
      {"kanji with trail 0x40", "\x89\x40@", 2},
      {"lead 0xE0", "\xE0\x41", 2},
      {"lead 0xFC", "\xFC\xFC", 2},
      {"0x80 is no lead byte", "\x80\x40", 1},
      {"0xA0 is no lead byte", "\xA0\x40", 1},
      {"half-width katakana", "\xB1\x40", 1},
      {"0xFD is no lead byte", "\xFD\x40", 1},
      {"lead byte before the end", "\x89", 1},
      {"end", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char* p = c.bytes.c_str();
    // Width 2 needs a lead byte with a byte behind it. A lead byte right before the terminator
    // counts as one byte, so stepping never jumps over the NUL, and at the NUL itself the width is
    // 0 and the pointer stays.
    EXPECT_EQ(IsDoubleByteChar(p), c.width == 2);
    EXPECT_EQ(NextChar(p), c.width);
    EXPECT_EQ(p, c.bytes.c_str() + c.width);
  }
}

TEST(MbString, CopyCharCopiesWholeCharacterOnlyWhenAsked) {
  char dest[4] = "xxx";
  char* d = dest;
  const char* s = "\x89\x40";
  EXPECT_EQ(CopyChar(d, s, true), 2);
  // The "x" in the third place shows that no terminator is written after the copied character.
  EXPECT_EQ(std::string(dest, 3), "\x89\x40x");
  d = dest;
  s = "\x89\x40";
  EXPECT_EQ(CopyChar(d, s, false), 1);
  EXPECT_EQ(d, dest + 1);
  // Without the flag one byte is copied, which leaves the source in the middle of the character,
  // on its trail byte.
  EXPECT_EQ(*s, '\x40');
  s = "";
  EXPECT_EQ(CopyChar(d, s, true), 0);
  EXPECT_EQ(d, dest + 1);
}

TEST(MbString, CompareCharMovesOnlyOnEquality) {
  struct Case {
    const char* a;
    const char* b;
    bool ignoreCase;
    int sign;
    int width;
  };
  const Case cases[] = {
      {"@", "@", false, 0, 1},
      {"a", "b", false, -1, 0},
      {"A", "a", false, -1, 0},
      {"A", "a", true, 0, 1},
      {"\x89\x40", "\x89\x40", false, 0, 2},
      {"\x89\x40", "\x89\x41", false, -1, 0},
      {"\x82\x60", "\x82\x81", true, -1, 0},  // full-width letters are not folded
      {"\x89\x40", "\x89", false, 0, 1},      // only one side double-byte: bytes one by one
      {"\xE0\x40", "a", false, 1, 0},         // unsigned bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const char* p1 = c.a;
    const char* p2 = c.b;
    const int r = CompareChar(p1, p2, c.ignoreCase, c.ignoreCase);
    // The size of the result is not fixed, so it is reduced to -1, 0 or 1 before the comparison.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
    EXPECT_EQ(p1, c.a + c.width);
    EXPECT_EQ(p2, c.b + c.width);
  }
}

TEST(MbString, MatchPrefix) {
  struct Case {
    const char* text;
    const char* prefix;
    bool match;
  };
  const Case cases[] = {
      {"@abc", "@", true},      {"abc", "ab", true},
      {"ab", "abc", false},     {"abc", "", false},
      {"", "", true},           {"", "@", false},
      {"\x89\x40", "@", false}, {"\x89\x40@", "\x89\x40@", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.prefix);
    // This compares pointers, not contents: a match returns the start of the text, not the place
    // behind the prefix. An empty prefix matches an empty text alone.
    EXPECT_EQ(MatchPrefix(c.text, c.prefix), c.match ? c.text : nullptr);
  }
}

TEST(MbString, SplitHeadCutsAtDelimitersThatStartACharacter) {
  struct Case {
    std::string s;
    std::string delimiter;
    std::string head;
    std::string rest;
  };
  const Case cases[] = {
      {"$Title@12@abc@40", "@", "$Title", "12@abc@40"},
      {"@x", "@", "", "x"},
      {"abc@", "@", "abc", ""},
      {"abc", "@", "abc", ""},
      {"a@@b", "@", "a", "@b"},
      {"@b", "@", "", "b"},
      {"\x89\x40\x40\x31", "@", "\x89\x40", "1"},
      {"\x81\x40\x81\x40@x", "@", "\x81\x40\x81\x40", "x"},
      {"a\x89", "@", "a\x89", ""},  // lead byte at the end
      {"", "@", "", ""},
      {"a@b", "", "a@b", ""},
      {"file.qel*3", "*", "file.qel", "3"},
      {"ab--cd--ef", "--", "ab", "cd--ef"},
      {std::string("a\0b@c", 5), "@", std::string("a\0b", 3), "c"},  // NUL inside is a character
      {std::string("\x89\0@c", 4), "@", std::string("\x89\0", 2), "c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s);
    // SplitHead works in place: it takes the head and the delimiter off s, and without a delimiter
    // it moves the whole text to head and leaves s empty. The "old" in head shows that an empty
    // head is stored too, as for "@x".
    std::string s = c.s;
    std::string head = "old";
    SplitHead(s, c.delimiter, head);
    EXPECT_EQ(head, c.head);
    EXPECT_EQ(s, c.rest);
  }
}

TEST(MbString, RightJustifyAndRepeat) {
  EXPECT_EQ(RightJustify("ab", 2), "ab");
  EXPECT_EQ(RightJustify("a", 2), " a");
  // A text that is too long loses bytes at its left end. Line breaks count like other bytes, and a
  // negative width acts as 0.
  EXPECT_EQ(RightJustify("abc", 2), "bc");
  EXPECT_EQ(RightJustify("", 2), "  ");
  EXPECT_EQ(RightJustify("abc", 0), "");
  EXPECT_EQ(RightJustify("abc", -1), "");
  EXPECT_EQ(RightJustify("x\r\n", 2), "\r\n");
  EXPECT_EQ(RepeatString(" ", 3), "   ");
  EXPECT_EQ(RepeatString("ab", 2), "abab");
  EXPECT_EQ(RepeatString(" ", 0), "");
  EXPECT_EQ(RepeatString(" ", -2), "");
  EXPECT_EQ(RepeatString("", 5), "");
}

TEST(MbString, AppendRepeatedAppendsAtTheTerminator) {
  // The buffer has to hold the final text and its terminator: "ab" and three copies of two bytes
  // make 8 bytes, plus the NUL.
  char buffer[16] = "ab";
  EXPECT_EQ(AppendRepeated(buffer, "\x89\x40", 3), buffer);
  EXPECT_EQ(std::string(buffer), "ab\x89\x40\x89\x40\x89\x40");
  EXPECT_EQ(AppendRepeated(buffer, "x", 0), buffer);
  EXPECT_EQ(std::strlen(buffer), 8u);
}

TEST(MbString, HexDigitValueAtTheEdgesOfTheDigitRanges) {
  // 0xC1 is "A" with the high bit set. It must not pass as a digit, neither through masking nor
  // because char may be signed.
  const std::pair<char, int> cases[] = {
      {'/', -1}, {'0', 0},  {'9', 9},  {':', -1}, {'@', -1}, {'A', 10},  {'F', 15},
      {'G', -1}, {'`', -1}, {'a', 10}, {'f', 15}, {'g', -1}, {'\0', -1}, {'\xC1', -1},
  };
  for (const auto& [c, value] : cases) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_EQ(HexDigitValue(c), value);
  }
}

TEST(MbString, StrToIntTrunc) {
  struct Case {
    std::string s;
    int32_t value;
  };
  // Fractions are cut toward zero, after the exponent is applied: "25e-1" is 2.5 and gives 2. "$"
  // starts a hexadecimal number of up to 32 bits taken as a bit pattern, so "$FFFFFFFF" is -1, and
  // leading zeros do not count toward the limit. Blanks around a number are accepted, but other
  // leftovers, an embedded NUL or a value out of range give 0, which a caller cannot tell from a
  // real zero.
  const Case cases[] = {
      {"12", 12},
      {"0007", 7},
      {"999999999", 999999999},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"12.9", 12},
      {"-3.7", -3},
      {"-0.5", 0},
      {"1e3", 1000},
      {"1.5e1", 15},
      {"1.5E+1", 15},
      {"25e-1", 2},
      {" 7 ", 7},
      {"+8", 8},
      {".5", 0},
      {"5.", 5},
      {"$1f", 31},
      {"$1F", 31},
      {"$FFFFFFFF", -1},
      {"$7FFFFFFF", 2147483647},
      {"$00000000010", 16},
      {"$100000000", 0},
      {"$", 0},
      {"$-1", 0},
      {"$1g", 0},
      {"abc", 0},
      {"", 0},
      {" ", 0},
      {"-", 0},
      {"1e", 0},
      {"1e+", 0},
      {"1,5", 0},
      {"12abc", 0},
      {"1 2", 0},
      {"3000000000", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"1e999", 0},
      {"1e-999", 0},
      {"0", 0},
      {"0x10", 0},
      {std::string("1\0", 2), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(StrToIntTrunc(c.s), c.value);
  }
}

}  // namespace
}  // namespace qel
