#include "text/find_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/sjis_case.h"

namespace qel {
namespace {

// 亜 = 0x88 0x9F (trail byte with a lead byte's value), ア = 0x83 0x41, ヂ = 0x83 0x61,
// 院 = 0x89 0x40 (trail byte "@").
struct FindCase {
  const char* name;
  std::string text;
  std::string pattern;
  int start;
  int forward;
  int backward;
};

TEST(FindText, FindsOnlyAtCharacterStarts) {
  const FindCase cases[] = {
      {"plain", "abcabc", "bc", 0, 1, -1},
      {"from the start offset on", "abcabc", "bc", 2, 4, 1},
      {"at the start offset", "abcabc", "bc", 4, 4, 4},
      {"pattern runs past the end", "abcab", "abc", 3, -1, 0},
      {"empty pattern", "abc", "", 0, -1, -1},
      {"empty text", "", "a", 0, -1, -1},
      {"negative start", "abc", "a", -1, -1, -1},
      {"start at the length", "abc", "c", 3, -1, -1},
      {"trail byte is no hit", "\x89\x40", "@", 0, -1, -1},
      {"trail byte skipped, later hit", "\x89\x40@", "@", 0, 2, -1},
      {"backward over a trail byte", "@\x89\x40", "@", 2, -1, 0},
      {"after a trail byte with a lead value",
       "\x88\x9F"
       "A",
       "A", 0, 2, -1},
      {"after two such characters",
       "\x88\x9F\x88\x9F"
       "A",
       "A", 0, 4, -1},
      {"backward after such a character",
       "\x88\x9F"
       "A",
       "A", 2, 2, 2},
      {"inside a run of lead bytes", "\x88\x9F\x88\x9F", "\x9F\x88", 1, -1, -1},
      {"double-byte pattern in a run", "\x88\x9F\x88\x9F", "\x88\x9F", 1, 2, 0},
      {"lead byte before NUL stands alone", std::string("\x88\0@", 3), std::string("\0@", 2), 0, 1,
       -1},
      {"lone lead byte at the end", "a\x88", "\x88", 0, 1, -1},
      {"hit at the very end", "xxab", "ab", 0, 2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindForward(c.start, c.pattern, c.text), c.forward);
    EXPECT_EQ(FindBackward(c.start, c.pattern, c.text), c.backward);
  }
}

// The definition itself: step over whole characters from the start and compare at each start.
bool DoubleByteAt(const std::string& t, size_t i) {
  const auto b = static_cast<unsigned char>(t[i]);
  const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  return lead && i + 1 < t.size() && t[i + 1] != '\0';
}

std::vector<size_t> CharacterStarts(const std::string& t) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < t.size(); i += DoubleByteAt(t, i) ? 2 : 1) starts.push_back(i);
  return starts;
}

std::string UpperCasedByStepping(std::string t) {
  for (size_t s : CharacterStarts(t)) {
    if (!DoubleByteAt(t, s) && t[s] >= 'a' && t[s] <= 'z') t[s] = static_cast<char>(t[s] - 0x20);
  }
  return t;
}

bool MatchesAt(const std::string& t, const std::string& p, size_t i) {
  return !p.empty() && t.compare(i, p.size(), p) == 0;
}

TEST(FindText, AgreesWithStepping) {
  // A small alphabet makes lead runs, trail bytes equal to the pattern and NULs common.
  const char alphabet[] = {'a', 'A', '@', '\0', '\x88', '\x9F', '\x83', '\x41', '\x61', '\xE0'};
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
  auto make = [&](int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += alphabet[pick(random)];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string longText = make(round % 80);
    ASSERT_EQ(UpperCaseSingleByte(longText), UpperCasedByStepping(longText)) << round;
    const std::string text = make(round % 40);
    const std::string pattern = make(1 + round % 5);
    const auto starts = CharacterStarts(text);
    for (int start = 0; start < static_cast<int>(text.size()); ++start) {
      int forward = -1, backward = -1;
      for (size_t s : starts) {
        if (s >= static_cast<size_t>(start) && forward < 0 && MatchesAt(text, pattern, s))
          forward = static_cast<int>(s);
        if (s <= static_cast<size_t>(start) && MatchesAt(text, pattern, s))
          backward = static_cast<int>(s);
      }
      ASSERT_EQ(FindForward(start, pattern, text), forward) << round << " " << start;
      ASSERT_EQ(FindBackward(start, pattern, text), backward) << round << " " << start;
    }
  }
}

// The search without match case as it was first written: the text upper-cased into a copy, then
// searched with match case. The search without the copy must give the same offset every time.
int CopyingForward(int start, const std::string& pattern, const std::string& text) {
  return FindForward(start, pattern, UpperCaseSingleByte(text));
}

int CopyingBackward(int start, const std::string& pattern, const std::string& text) {
  return FindBackward(start, pattern, UpperCaseSingleByte(text));
}

TEST(FindText, FoldedSearchAgreesWithSearchingAnUpperCasedCopy) {
  // Letters of both cases as characters and as trail bytes (ヂ 0x83 0x61, ア 0x83 0x41, ハ 0x83
  // 0x6E), lead runs, NULs; long texts take the wide scan, short ones its tail.
  const char alphabet[] = {'n',    'N',    'e',    'E',    'a',    'A',    '@',
                           '\0',   '\x83', '\x88', '\x9F', '\x41', '\x61', '\x6E',
                           '\xE0', '\xFC', ' ',    '\x80', '\xA0', '\xFD'};
  std::mt19937 random(15);
  std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
  auto make = [&](int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += alphabet[pick(random)];
    return s;
  };
  for (int round = 0; round < 4000; ++round) {
    const std::string text = make(round % 7 == 0 ? 150 + round % 200 : round % 50);
    std::string pattern = make(1 + round % 6);
    // Searches fold the pattern first; an unfolded one must fail alike.
    if (round % 3 != 0) pattern = UpperCaseSingleByte(pattern);
    for (int start = 0; start < static_cast<int>(text.size()); ++start) {
      ASSERT_EQ(FindForward(start, pattern, text, false), CopyingForward(start, pattern, text))
          << round << " " << start;
      ASSERT_EQ(FindBackward(start, pattern, text, false), CopyingBackward(start, pattern, text))
          << round << " " << start;
    }
    ASSERT_EQ(FindForward(-1, pattern, text, false), -1);
    ASSERT_EQ(FindBackward(static_cast<int>(text.size()), pattern, text, false), -1);
  }
}

TEST(FindText, FoldedSearchKeepsTrailBytesApart) {
  const FindCase cases[] = {
      {"letter of its own", "xnEEDLE", "NEEDLE", 0, 1, -1},
      {"first byte is a trail", "\x83n", "N", 0, -1, -1},
      {"trail byte a is not A", "\x83\x61", "\x83\x41", 0, -1, -1},
      {"trail byte in the pattern", "\x83\x61", "\x83\x61", 0, 0, 0},
      {"letter after a double-byte character",
       "\x88\x9F"
       "a",
       "A", 0, 2, -1},
      {"letter after a lead byte before NUL", std::string("\x88\0a", 3), std::string("\0A", 2), 0,
       1, -1},
      {"upper case text", "NEEDLE", "NEEDLE", 5, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindForward(c.start, c.pattern, c.text, false), c.forward);
    EXPECT_EQ(FindBackward(c.start, c.pattern, c.text, false), c.backward);
  }
}

}  // namespace
}  // namespace qel
