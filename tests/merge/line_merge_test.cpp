/*
 * Merges two edited versions of a text against their base, line by line, and compares the outcome
 * with a table of cases. A second test checks the step of turning page lines into tokens and back,
 * where only CR LF ends a line.
 */
#include "merge/line_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "merge/line_tokens.h"

namespace qel {
namespace {

// merged holds the expected text, or nullopt where the two sides clash and no merged text may be
// given.
struct LineMergeCase {
  const char* name;
  std::string base, ours, theirs;
  std::optional<std::string> merged;
};

class LineMergeTest : public ::testing::TestWithParam<LineMergeCase> {};

TEST_P(LineMergeTest, MergesByPageLines) {
  const LineMergeCase& c = GetParam();
  EXPECT_EQ(MergeLines(c.base, c.ours, c.theirs), c.merged);
}

// Changes merge when unchanged lines lie between them: in InsertAndDelete one side adds a line
// before b, the other drops d, and c stands between. The NUL case passes its length, since a plain
// literal would end at the zero byte: 5 bytes for the first line and 3 for each of the other three
// make 14.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineMergeTest,
    ::testing::Values(
        LineMergeCase{"DistantLines", "a\r\nb\r\nc\r\nd\r\ne\r\n", "A\r\nb\r\nc\r\nd\r\ne\r\n",
                      "a\r\nb\r\nc\r\nd\r\nE\r\n", "A\r\nb\r\nc\r\nd\r\nE\r\n"},
        LineMergeCase{"SameLine", "a\r\nb\r\nc\r\n", "a\r\nX\r\nc\r\n", "a\r\nY\r\nc\r\n",
                      std::nullopt},
        LineMergeCase{"SameChangeOnBoth", "a\r\nb\r\n", "a\r\nB\r\n", "a\r\nB\r\n", "a\r\nB\r\n"},
        LineMergeCase{"InsertAndDelete", "a\r\nb\r\nc\r\nd\r\n", "a\r\nnew\r\nb\r\nc\r\nd\r\n",
                      "a\r\nb\r\nc\r\n", "a\r\nnew\r\nb\r\nc\r\n"},
        // A lone LF is inside its line: changes on either side of it touch the same line.
        LineMergeCase{"LoneLfInsideLine", "a\nb\r\nx\r\ny\r\nz\r\n", "A\nb\r\nx\r\ny\r\nz\r\n",
                      "a\nB\r\nx\r\ny\r\nz\r\n", std::nullopt},
        LineMergeCase{"LoneCrKept", "a\rb\r\nx\r\ny\r\nz\r\n", "a\rb\r\nx\r\ny\r\nZ\r\n",
                      "a\rB\r\nx\r\ny\r\nz\r\n", "a\rB\r\nx\r\ny\r\nZ\r\n"},
        // The last line without CR LF is another line than the same bytes with it.
        LineMergeCase{"LastLineWithoutLineEnd", "a\r\nb\r\nc\r\nd", "A\r\nb\r\nc\r\nd",
                      "a\r\nb\r\nc\r\nd\r\n", "A\r\nb\r\nc\r\nd\r\n"},
        LineMergeCase{"EmptyBase", "", "a\r\n", "a\r\n", "a\r\n"},
        LineMergeCase{"NulAndCp932Bytes", std::string("\x82\xa0\0\r\nb\r\nc\r\nd\r\n", 14),
                      std::string("\x82\xa0\0\r\nb\r\nc\r\nD\r\n", 14),
                      std::string("\x82\xa2\0\r\nb\r\nc\r\nd\r\n", 14),
                      std::string("\x82\xa2\0\r\nb\r\nc\r\nD\r\n", 14)}),
    [](const auto& info) { return info.param.name; });

TEST(LineTokensTest, GivesBackTheTextsLines) {
  LineTokens tokens;
  const std::string text = "a\nb\r\n\r\n\rc";
  // The text has three lines, "a\nb\r\n", "\r\n" and "\rc", and each becomes one token ended by
  // LF. The LF inside the first line must not add a fourth.
  const std::string lines = tokens.Tokenize(text);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
  EXPECT_EQ(tokens.Text(lines), text);
  // A token that was never handed out gives an empty line.
  EXPECT_EQ(tokens.Line("zz"), "");
}

}  // namespace
}  // namespace qel
