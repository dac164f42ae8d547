/*
 * Tests the search that can treat letter case, character width and hiragana or katakana as equal.
 * Scan collects hits through NextHit and a cursor, while Reference walks the characters one by one
 * and asks MatchAt at each start. The fixed cases hold both to hits written by hand, after which
 * random texts compare Scan with Reference under every option set. A long text with few hits
 * closes the file.
 */
#include "text/fold_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text/char_fold.h"
#include "text/mbstring.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

// Offset and length count bytes of the CP932 text. The comparison and the stream output let gtest
// compare whole lists of hits and print them.
struct Span {
  std::size_t offset;
  std::size_t length;
  bool operator==(const Span&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Span& s) {
  return out << "(" << s.offset << ", " << s.length << ")";
}

// Every hit of one scan, stopping every `chunk` bytes to go on from where it stood.
std::vector<Span> Scan(const FoldMatcher& matcher, const std::string& text,
                       std::size_t chunk = 1 << 20) {
  std::vector<Span> hits;
  // Kept across the stops, so each piece goes on where the last one ended. The outer loop ends
  // only because a NextHit without a hit leaves the cursor further on.
  ScanCursor cursor;
  TextHit hit;
  while (cursor.pos < text.size()) {
    const std::size_t stop = cursor.pos + chunk;
    while (matcher.NextHit(text, cursor, stop, hit)) hits.push_back({hit.offset, hit.length});
  }
  return hits;
}

// Joins two one-byte codes into one number and looks for it among the table's sources. ｶ is 0xB6
// and ﾞ is 0xDE, so the code sought is 0xB6DE. A mark after ｱ finds no row and stays a character
// of its own.
bool IsTablePair(unsigned char kana, unsigned char mark) {
  const auto code = static_cast<CharCode>(kana << 8 | mark);
  const auto rows = FoldTable();
  return std::any_of(rows.begin(), rows.end(),
                     [&](const FoldRow& row) { return row.from == code; });
}

// The counted reference: every character start from the beginning, one after the other, tried
// with MatchAt; a hit goes on after itself.
std::vector<Span> Reference(const FoldMatcher& matcher, const std::string& text,
                            const std::string& pattern, FoldOptions options) {
  std::vector<Span> hits;
  if (pattern.empty()) return hits;
  // follows: the one-byte character at previous comes right before p and ends no hit.
  bool follows = false;
  std::size_t previous = 0;
  for (std::size_t p = 0; p < text.size();) {
    // c_str() has a NUL after the last byte, so a lead byte at the very end still has a byte
    // behind it to look at.
    const std::size_t width = IsDoubleByteChar(text.c_str() + p) ? 2 : 1;
    const auto b = static_cast<unsigned char>(text[p]);
    // With width folding, a kana and its mark count as one character, so no hit may start at the
    // mark. In ｶﾞ the search for ﾞ finds nothing, while in ｱﾞ it finds the mark at offset 1.
    const bool joinedMark = options.ignoreWidth && (b == 0xDE || b == 0xDF) && follows &&
                            IsTablePair(static_cast<unsigned char>(text[previous]), b);
    const std::size_t length = joinedMark ? 0 : matcher.MatchAt(text, p);
    previous = p;
    if (length > 0) {
      hits.push_back({p, length});
      // Going on behind the hit keeps hits from overlapping: "aa" in "aaaaa" is found at 0 and 2,
      // and the last "a" is left over.
      p += length;
    } else {
      p += width;
    }
    // Only a one-byte character that ended no hit can take a following mark, so a mark after a
    // double-byte character is tried as usual.
    follows = length == 0 && width == 1;
  }
  return hits;
}

// Case is folded unless matchCase is set, so kCase with its defaults folds case alone, and kWidth
// and kBoth fold it as well. kNone folds nothing.
constexpr FoldOptions kNone{.matchCase = true};
constexpr FoldOptions kCase{};
constexpr FoldOptions kWidth{.ignoreWidth = true};
constexpr FoldOptions kWidthCase{.matchCase = true, .ignoreWidth = true};
constexpr FoldOptions kKana{.matchCase = true, .ignoreKana = true};
constexpr FoldOptions kBoth{.ignoreWidth = true, .ignoreKana = true};

struct FoldCase {
  const char* name;
  std::string text;  // CP932
  std::string pattern;
  FoldOptions options;
  std::vector<Span> hits;
};

TEST(FoldMatcher, JapaneseFoldingCases) {
  // In the first case the three full-width letters take bytes 0 to 5 and the space is byte 6, so
  // the hits are 6 bytes at 0, then 3 bytes at 7 and at 11.
  const FoldCase cases[] = {
      {"full-width letters fold with case",
       QEL_SJIS("ＡＢＣ abc ABC"),
       "abc",
       kWidth,
       {{0, 6}, {7, 3}, {11, 3}}},
      {"without width folding only case",
       QEL_SJIS("ＡＢＣ abc ABC"),
       "abc",
       kCase,
       {{7, 3}, {11, 3}}},
      {"width with case kept", QEL_SJIS("ＡＢＣ ａｂｃ abc"), "abc", kWidthCase, {{7, 6}, {14, 3}}},
      {"full-width pattern finds ASCII", "xabcx", QEL_SJIS("ＡＢＣ"), kWidth, {{1, 3}}},
      {"digits", QEL_SJIS("１２３-123"), "123", kWidth, {{0, 6}, {7, 3}}},
      {"full-width digits in the pattern",
       QEL_SJIS("１２３-123"),
       QEL_SJIS("１２３"),
       kWidth,
       {{0, 6}, {7, 3}}},
      {"digits without folding", QEL_SJIS("１２３-123"), "123", kCase, {{7, 3}}},
      {"full-width space and symbols", QEL_SJIS("a　b（１）"), "a b(1)", kWidth, {{0, 10}}},
      {"both codes of the full-width quotation mark",
       "\xFA\x57\xEE\xFC\"",
       "\"",
       kWidth,
       {{0, 2}, {2, 2}, {4, 1}}},
      {"half-width katakana",
       QEL_SJIS("ｶﾀｶﾅ カタカナ"),
       QEL_SJIS("カタカナ"),
       kWidth,
       {{0, 4}, {5, 8}}},
      {"half-width pattern", QEL_SJIS("ｶﾀｶﾅ カタカナ"), QEL_SJIS("ｶﾀｶﾅ"), kWidth, {{0, 4}, {5, 8}}},
      {"half-width katakana without folding",
       QEL_SJIS("ｶﾀｶﾅ カタカナ"),
       QEL_SJIS("カタカナ"),
       kNone,
       {{5, 8}}},
      {"dakuten pairs", QEL_SJIS("ｶﾞｲﾄﾞ ガイド"), QEL_SJIS("ガイド"), kWidth, {{0, 5}, {6, 6}}},
      {"dakuten pairs in the pattern",
       QEL_SJIS("ｶﾞｲﾄﾞ ガイド"),
       QEL_SJIS("ｶﾞｲﾄﾞ"),
       kWidth,
       {{0, 5}, {6, 6}}},
      {"handakuten pairs", QEL_SJIS("ﾊﾟﾝ パン ﾊﾝ"), QEL_SJIS("パン"), kWidth, {{0, 3}, {4, 4}}},
      {"ｳﾞ is ヴ", QEL_SJIS("ｳﾞｧｲｵﾘﾝ"), QEL_SJIS("ヴァイオリン"), kWidth, {{0, 7}}},
      {"a kana before its mark is not the plain kana", QEL_SJIS("ｶﾞ"), QEL_SJIS("カ"), kWidth, {}},
      {"the plain kana stays apart from the voiced one",
       QEL_SJIS("ｶﾞ カ"),
       QEL_SJIS("ｶ"),
       kWidth,
       {{3, 2}}},
      {"a mark joined to its kana starts no hit", QEL_SJIS("ｶﾞ"), QEL_SJIS("ﾞ"), kWidth, {}},
      {"a mark that joins nothing is a character",
       QEL_SJIS("ｱﾞ゛"),
       QEL_SJIS("ﾞ"),
       kWidth,
       {{1, 1}, {2, 2}}},
      {"a mark without width folding", QEL_SJIS("ｶﾞ"), QEL_SJIS("ﾞ"), kNone, {{1, 1}}},
      {"hiragana and katakana",
       QEL_SJIS("ひらがな ヒラガナ"),
       QEL_SJIS("ひらがな"),
       kKana,
       {{0, 8}, {9, 8}}},
      {"katakana pattern finds hiragana",
       QEL_SJIS("ひらがな"),
       QEL_SJIS("ヒラガナ"),
       kKana,
       {{0, 8}}},
      {"kana kept apart without the option",
       QEL_SJIS("ひらがな ヒラガナ"),
       QEL_SJIS("ひらがな"),
       kWidth,
       {{0, 8}}},
      {"iteration marks", QEL_SJIS("ゝヽ"), QEL_SJIS("ヽ"), kKana, {{0, 2}, {2, 2}}},
      {"half-width kana to hiragana takes both options",
       QEL_SJIS("ﾋﾗｶﾞﾅ"),
       QEL_SJIS("ひらがな"),
       kBoth,
       {{0, 5}}},
      {"half-width kana to hiragana, kana only",
       QEL_SJIS("ﾋﾗｶﾞﾅ"),
       QEL_SJIS("ひらがな"),
       kKana,
       {}},
      {"trail byte with a letter's value", QEL_SJIS("アa"), "A", kWidth, {{2, 1}}},
      {"trail byte @", QEL_SJIS("院＠@"), "@", kWidth, {{2, 2}, {4, 1}}},
      {"a match across a character boundary", QEL_SJIS("ア亜"), QEL_SJIS("A亜"), kNone, {}},
      {"the same with folding", QEL_SJIS("ア亜"), QEL_SJIS("A亜"), kBoth, {}},
      {"after an even run of lead bytes", QEL_SJIS("亜亜A"), "a", kCase, {{4, 1}}},
      {"hits do not overlap", "aaaaa", "aa", kCase, {{0, 2}, {2, 2}}},
      {"empty pattern", "abc", "", kBoth, {}},
      {"text shorter than the pattern", QEL_SJIS("ｶ"), QEL_SJIS("カカ"), kWidth, {}},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FoldMatcher matcher(c.pattern, c.options);
    EXPECT_EQ(Scan(matcher, c.text), c.hits);
    // The reference is held to the same hand-written hits, because the random test below relies on
    // it.
    EXPECT_EQ(Reference(matcher, c.text, c.pattern, c.options), c.hits);
  }
}

TEST(FoldMatcher, HitLengthIsTheTextsOwn) {
  const std::string text = QEL_SJIS("前ｶﾞｲﾄﾞ後");
  const FoldMatcher matcher(QEL_SJIS("ガイド"), kWidth);
  // 前 takes two bytes, so ｶ starts at 2. The match is 5 bytes long there although the pattern has
  // 6, and offset 3 is the mark joined to ｶ, where no match may start.
  EXPECT_EQ(matcher.MatchAt(text, 2), 5u);
  EXPECT_EQ(matcher.MatchAt(text, 3), 0u);
  EXPECT_EQ(matcher.MatchAt(text, 0), 0u);
}

// Every option set, random texts of characters that fold into each other or have a trail byte
// that looks like another character, scanned in small pieces: the same hits as the reference.
TEST(FoldMatcher, ScanAgreesWithTheReference) {
  // A lone 0x88 can take the first byte of the next piece as its trail, which shifts the character
  // boundaries after it. The NUL needs the counted constructor, since the literal "\0" would add
  // an empty string.
  const std::vector<std::string> alphabet = {"a",
                                             "A",
                                             QEL_SJIS("ａ"),
                                             QEL_SJIS("Ａ"),
                                             QEL_SJIS("ｶ"),
                                             QEL_SJIS("ﾞ"),
                                             QEL_SJIS("ﾟ"),
                                             QEL_SJIS("ガ"),
                                             QEL_SJIS("が"),
                                             QEL_SJIS("カ"),
                                             QEL_SJIS("ﾊ"),
                                             QEL_SJIS("パ"),
                                             QEL_SJIS("亜"),
                                             QEL_SJIS("ア"),
                                             QEL_SJIS("ヂ"),
                                             "\x88",
                                             "\n",
                                             "@",
                                             QEL_SJIS("院"),
                                             std::string(1, '\0')};
  std::mt19937 random(7);
  auto pick = [&](int count) {
    std::string s;
    // Uses the generator's raw numbers, which the C++ standard fixes for a given seed, so the
    // texts are the same with every standard library.
    for (int i = 0; i < count; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 400; ++round) {
    const std::string text = pick(static_cast<int>(random() % 60));
    const std::string pattern = pick(1 + static_cast<int>(random() % 3));
    // Pieces of 1 to 20 bytes put stops inside characters and inside possible matches, where a
    // scan that goes on wrongly would lose or repeat a hit.
    const std::size_t chunk = 1 + random() % 20;
    for (int bits = 0; bits < 8; ++bits) {
      // The three bits run through all eight option sets in the order matchCase, ignoreWidth,
      // ignoreKana. A value of 5 keeps case and folds kana but not width.
      const FoldOptions options{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
      SCOPED_TRACE(testing::Message() << "round " << round << " options " << bits << " text "
                                      << testing::PrintToString(text) << " pattern "
                                      << testing::PrintToString(pattern) << " chunk " << chunk);
      const FoldMatcher matcher(pattern, options);
      EXPECT_EQ(Scan(matcher, text, chunk), Reference(matcher, text, pattern, options));
    }
  }
}

TEST(FoldMatcher, LongTextsTakeTheVectorPath) {
  std::string text(1000, 'x');
  // Puts 5 bytes in place of 6, so the text shrinks to 999. ア then replaces one byte with two and
  // restores 1000, so the later offset 700 is already the final one.
  text.replace(3, 6, QEL_SJIS("ｶﾞｲﾄﾞ"));
  text.replace(500, 1, QEL_SJIS("ア"));  // its trail byte is "A"
  text.replace(700, 6, QEL_SJIS("ガイド"));
  EXPECT_EQ(Scan(FoldMatcher(QEL_SJIS("ガイド"), kWidth), text),
            (std::vector<Span>{{3, 5}, {700, 6}}));
  // The only byte with the value of "A" is the trail byte of ア at 501, so the folded search must
  // find nothing.
  EXPECT_EQ(Scan(FoldMatcher("a", kCase), text), (std::vector<Span>{}));
}

}  // namespace
}  // namespace qel
