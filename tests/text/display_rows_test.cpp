/*
 * Tests how a text is divided into display rows, at each CR LF and, for lines over a limit, into
 * pieces. NaiveRows computes the expected rows by a simple walk, and the main test compares count,
 * rows, successor, widest row and offset lookup with them. The limits are small, so short texts
 * already reach the edge cases.
 */
#include "text/display_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/mbstring.h"

namespace qel {
namespace {

using Row = DisplayRows::Row;

// The rows by the plainest reading: split at every CR LF, then cut a long line a character at a
// time. A lead byte counts double only before a byte of the line that is neither CR nor NUL.
std::vector<Row> NaiveRows(const std::string& text, std::size_t longLine, std::size_t piece) {
  std::vector<Row> rows;
  std::size_t start = 0;
  // Runs once more after a final CR LF, so there is at least one row: "" gives one empty row, and
  // "abc\r\n" gives a row of 3 and an empty one at offset 5.
  for (;;) {
    std::size_t end = text.find("\r\n", start);
    const bool lineEnd = end != std::string::npos;
    if (!lineEnd) end = text.size();
    if (end - start <= longLine) {
      rows.push_back({start, end - start, lineEnd, false});
    } else {
      std::size_t at = start;
      while (at < end) {
        std::size_t cut = at;
        // A pair that begins on the last place is kept whole, so a piece can be one byte over.
        // With piece 5, "abc" and double-byte characters give a first row of 5 bytes, then one of
        // 6.
        while (cut < end && cut - at < piece) {
          const bool pair = cut + 1 < end && IsLeadByte(static_cast<unsigned char>(text[cut])) &&
                            text[cut + 1] != '\r' && text[cut + 1] != '\0';
          cut += pair ? 2 : 1;
        }
        // Only the last piece of a line carries its line end. The final field marks rows cut from
        // a long line.
        rows.push_back({at, cut - at, cut == end && lineEnd, true});
        at = cut;
      }
    }
    if (!lineEnd) break;
    // Steps over the CR LF, which belongs to no row's length.
    start = end + 2;
  }
  return rows;
}

std::string Repeat(const std::string& unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

TEST(DisplayRowsTest, RowsAndOffsetsAgreeWithAPlainSplit) {
  const std::string kanji = "\x82\xa0";  // one double-byte character
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"one line", "abc"},
      {"final line end", "abc\r\n"},
      {"empty lines", "\r\n\r\n\r\nx"},
      {"lone CR and LF stay inside", "a\rb\nc\n\r\r\n\r"},
      {"CR LF right at a piece end", "abcdefghijklmn\r\nxyz"},
      {"long line ends with CR LF", "abcdefghijklmnopq\r\n"},
      {"double-byte across a piece end", "abc" + Repeat(kanji, 10) + "\r\n" + Repeat(kanji, 9)},
      {"lead byte before CR LF", "abcdefghijk\x82\r\nx\x82"},
      {"lead byte before lone CR and NUL",
       "abcdefgh\x82\rij\x82" + std::string(1, '\0') + "klmnop"},
      {"many rows past several checkpoints", Repeat("ab\r\n" + Repeat("x", 23) + "\r\n", 700)},
  };
  constexpr std::size_t kLong = 12;
  constexpr std::size_t kPiece = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Row> expected = NaiveRows(c.text, kLong, kPiece);
    const DisplayRows rows(c.text, kLong, kPiece);
    ASSERT_EQ(rows.Count(), expected.size());
    std::size_t widest = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const Row row = rows.At(i);
      EXPECT_EQ(row.start, expected[i].start) << i;
      EXPECT_EQ(row.length, expected[i].length) << i;
      EXPECT_EQ(row.lineEnd, expected[i].lineEnd) << i;
      if (i + 1 < expected.size()) {
        EXPECT_EQ(rows.After(row).start, expected[i + 1].start) << i;
      }
      widest = std::max(widest, expected[i].length);
    }
    EXPECT_EQ(rows.Widest(), widest);
    // Every offset, also those on a CR LF and the end, belongs to the row it lies in or ends.
    std::size_t row = 0;
    for (std::size_t offset = 0; offset <= c.text.size(); ++offset) {
      while (row + 1 < expected.size() && offset >= expected[row + 1].start) ++row;
      EXPECT_EQ(rows.RowOf(offset), row) << offset;
    }
    // An offset beyond the text must give the last row.
    EXPECT_EQ(rows.RowOf(c.text.size() + 10), expected.size() - 1);
  }
}

TEST(DisplayRowsTest, AShortLineIsNeverCutAndALongOneAlways) {
  const std::string text = Repeat("a", 12) + "\r\n" + Repeat("b", 13);
  const DisplayRows rows(text, 12, 5);
  // The line of 12 equals the limit and stays whole; the one of 13 becomes 5, 5 and 3, which makes
  // four rows.
  ASSERT_EQ(rows.Count(), 4u);
  EXPECT_EQ(rows.At(0).length, 12u);
  EXPECT_EQ(rows.At(1).length, 5u);
  EXPECT_EQ(rows.At(3).length, 3u);
}

}  // namespace
}  // namespace qel
