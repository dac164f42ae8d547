/*
 * Runs ReplaceAll over a table of small cases and one large text. The function edits the string in
 * place and returns how many hits it replaced, so both the text and the count are compared.
 * Several cases hold raw double-byte text, where a hit may begin only at the first byte of a
 * character.
 */
#include "search/replace_all.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

// 院 = 0x89 0x40 (trail byte "@"), 亜 = 0x88 0x9F (trail byte with a lead byte's value),
// ア = 0x83 0x41, ヂ = 0x83 0x61.
struct ReplaceCase {
  const char* name;
  std::string text;
  int start;
  std::string find;
  std::string by;
  bool matchCase;
  std::string result;
  int count;
};

TEST(ReplaceAll, ReplacesEveryHitFromTheStartOn) {
  // Literals such as "\x88\x9F" "A" are split because the hex escape would otherwise take the A as
  // another digit. In the "aab" case the hit at offset 1 gives "ab"; searching the joined result
  // again would find a second hit and leave "b".
  const ReplaceCase cases[] = {
      {"every hit", "a-a-a", 0, "a", "bb", true, "bb-bb-bb", 3},
      {"from the start offset on", "a-a-a", 1, "a", "b", true, "a-b-b", 2},
      {"a hit at the start offset", "a-a-a", 2, "a", "b", true, "a-b-b", 2},
      {"no hit", "abc", 0, "x", "y", true, "abc", 0},
      {"empty find text", "abc", 0, "", "y", true, "abc", 0},
      {"start at the length", "abc", 3, "c", "y", true, "abc", 0},
      {"negative start", "abc", -1, "a", "y", true, "abc", 0},
      {"empty text", "", 0, "a", "y", true, "", 0},
      {"replaced by nothing", "xaxax", 0, "a", "", true, "xxx", 2},
      {"hits do not overlap", "aaaa", 0, "aa", "b", true, "bb", 2},
      {"odd run", "aaa", 0, "aa", "b", true, "ba", 1},
      {"replacement is not searched again", "ab", 0, "a", "aa", true, "aab", 1},
      {"no hit made across a replacement", "aab", 0, "ab", "b", true, "ab", 1},
      {"match case skips capitals", "word WORD Word", 0, "word", "x", true, "x WORD Word", 1},
      {"folded finds every case", "word WORD Word", 0, "WoRd", "x", false, "x x x", 3},
      {"replacement keeps its own case", "A", 0, "a", "b", false, "b", 1},
      {"trail byte is no hit", "\x89\x40@", 0, "@", "#", true, "\x89\x40#", 1},
      {"after a trail byte with a lead value",
       "\x88\x9F"
       "A\x88\x9F"
       "A",
       0, "A", "z", true, "\x88\x9Fz\x88\x9Fz", 2},
      {"ヂ is not ア, folded", "\x83\x61\x83\x41", 0, "\x83\x41", "*", false, "\x83\x61*", 1},
      {"double-byte hits", "\x88\x9F\x88\x9F", 0, "\x88\x9F", "a", true, "aa", 2},
      {"hit at the very end", "xxab", 0, "ab", "!", true, "xx!", 1},
      {"lone lead byte at the end", "a\x88", 0, "\x88", "b", true, "ab", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    EXPECT_EQ(ReplaceAll(text, c.start, c.find, c.by, c.matchCase), c.count);
    EXPECT_EQ(text, c.result);
  }
}

TEST(ReplaceAll, KeepsNulBytesAndLongTexts) {
  std::string text(1000000, 'a');
  text[500000] = '\0';
  // Of the 1000000 bytes, 999999 are hits and each grows by one byte, which gives 1999999. The
  // 500000 bytes before the NUL become 1000000, so the four bytes from 999998 on are b, c, NUL, b.
  EXPECT_EQ(ReplaceAll(text, 0, "a", "bc", true), 999999);
  EXPECT_EQ(text.size(), 1999999u);
  EXPECT_EQ(text.substr(999998, 4), std::string("bc\0b", 4));
}

}  // namespace
}  // namespace qel
