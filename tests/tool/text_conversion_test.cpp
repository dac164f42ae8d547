/*
 * Checks the functions that carry notebook text between CP932 and UTF-8, JSON string literals, and
 * the page files written and read in Markdown or plain text. Most tests compare exact bytes in
 * both directions, since a page has to survive the way out and back. The functions work on
 * strings, so no files or fixtures are needed. Positions come back through reference arguments:
 * the end of a JSON literal, or the line of a bad header.
 */
#include <gtest/gtest.h>

#include <string>

#include "tool/json_string.h"
#include "tool/page_files.h"
#include "tool/utf8_text.h"

namespace qel {
namespace {

// The two strings are each other's expected result: cp932 converts to utf8, and utf8 converts back
// to cp932.
struct TextCase {
  const char* name;
  std::string cp932;
  std::string utf8;
};

class TextAsUtf8Test : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextAsUtf8Test, WritesTheTextAndReadsItBackByteForByte) {
  const TextCase& c = GetParam();
  EXPECT_EQ(TextAsUtf8(c.cp932), c.utf8);
  const TextFromUtf8Result back = TextFromUtf8(c.utf8, false);
  EXPECT_TRUE(back.unencodable.empty());
  EXPECT_EQ(back.bytes, c.cp932);
}

// Bytes that form no character map to U+F700 plus the byte, so 0x80 becomes U+F780 and can be
// restored. Where two codes stand for one character, U+FE00 marks one of them: ED 40 gets the mark
// and FA 5C does not, though both are U+7E8A. In "d\r\r\n" the first CR is a lone one and shows as
// a symbol, while the second belongs to the line end.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextAsUtf8Test,
    ::testing::Values(TextCase{"Lines", "a\r\n\x88\x9F\r\n", "a\n亜\n"},
                      TextCase{"NoFinalLineEnd", "a\r\nb", "a\nb"},
                      TextCase{"LoneCrLfAndNul", std::string("a\rb\nc\0d\r\r\n", 10), "a␍b␊c␀d␍\n"},
                      TextCase{"InvalidBytes", "\x80\xA0\xFD\x81\r\n\x81",
                               "\uF780\uF7A0\uF7FD\uF781\n\uF781"},
                      TextCase{"DuplicateNecIbm", "\xED\x40\xFA\x5C\x87\x9A\x81\xE6",
                               "\u7E8A\uFE00\u7E8A\u2235\uFE00\u2235"},
                      TextCase{"HalfWidthKana", "\xB1\xDD", "ｱﾝ"}),
    [](const auto& info) { return std::string(info.param.name); });

// An existing CR LF must not gain a second CR.
TEST(TextFromUtf8Test, EditorLineEndsBecomeCrLf) {
  EXPECT_EQ(TextFromUtf8("a\nb\r\nc\n", false).bytes, "a\r\nb\r\nc\r\n");
}

TEST(TextFromUtf8Test, ListsUnencodableCharactersWithLineAndColumn) {
  // The 5 is the number of the first line, so the second line is reported as 6. Columns count
  // characters, not bytes: the emoji is 2 and the invalid byte, reported as U+FFFD, is 4. Without
  // replacement both are left out of the bytes.
  const TextFromUtf8Result result = TextFromUtf8("ab\nあ😀い\xFF\n", false, 5);
  ASSERT_EQ(result.unencodable.size(), 2u);
  EXPECT_EQ(result.unencodable[0].line, 6u);
  EXPECT_EQ(result.unencodable[0].column, 2u);
  EXPECT_EQ(result.unencodable[0].character, U'\U0001F600');
  EXPECT_EQ(result.unencodable[1].column, 4u);
  EXPECT_EQ(result.unencodable[1].character, U'\uFFFD');
  EXPECT_EQ(result.bytes, "ab\r\n\x82\xA0\x82\xA2\r\n");
}

TEST(TextFromUtf8Test, ReplaceWritesGetaMarks) {
  // Replacing does not hide the loss: both characters are still listed.
  const TextFromUtf8Result result = TextFromUtf8("x😀y\uFFFDz", true);
  EXPECT_EQ(result.unencodable.size(), 2u);
  EXPECT_EQ(result.bytes, "x\x81\xACy\x81\xACz");
}

TEST(JsonStringTest, EscapesAndReadsBack) {
  // The length, 22, keeps the zero byte inside the value: 13 bytes up to the space, then three
  // characters of 3 bytes each.
  const std::string value = std::string("q\"b\\s/\r\n\t\x01\0x 日本\uF780", 22);
  std::string literal;
  AppendJsonString(value, literal);
  EXPECT_EQ(literal, std::string("\"q\\\"b\\\\s/\\r\\n\\t\\u0001\\u0000x 日本\uF780\""));
  std::size_t pos = 0;
  EXPECT_EQ(ReadJsonString(literal, pos), value);
  EXPECT_EQ(pos, literal.size());
}

TEST(JsonStringTest, ReadsSurrogatePairsAndRefusesBrokenLiterals) {
  std::size_t pos = 0;
  EXPECT_EQ(ReadJsonString(R"("\u00e9\ud83d\ude00")", pos), "é😀");
  // In turn: no closing quote, an unknown escape, half of a surrogate pair, too few hex digits, no
  // opening quote.
  for (const char* bad : {R"("open)", R"("\x")", R"("\ud83d")", R"("\u12")", "plain"}) {
    pos = 0;
    EXPECT_FALSE(ReadJsonString(bad, pos)) << bad;
  }
}

TEST(PageFileTest, MarkdownHeaderCarriesIdAndTitle) {
  const CardData page{-7, "a\"b\\ c", "*text*\r\n"};
  const std::string content = PageFileContent(PageFormat::Markdown, page);
  EXPECT_EQ(content, "<!-- qel id: -7 -->\n# a\"b\\\\ c\n\n\\*text\\*\n");
  std::size_t errorLine = 0;
  const auto file = ReadPageFile(PageFormat::Markdown, content, errorLine);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->id, -7);
  EXPECT_EQ(file->title, "a\"b\\ c");
  EXPECT_EQ(file->text, "*text*\n");
  EXPECT_EQ(file->textLine, 4u);
  // An untitled page has no heading; files of earlier exports keep their text as it stands.
  const auto untitled = ReadPageFile(
      PageFormat::Markdown, PageFileContent(PageFormat::Markdown, {2, "", "x"}), errorLine);
  ASSERT_TRUE(untitled);
  EXPECT_EQ(untitled->title, "");
  EXPECT_EQ(untitled->text, "x");
  // The older header takes four lines. Its title is a quoted string with escapes, but its text is
  // not unescaped, so the stars stay.
  const auto earlier = ReadPageFile(
      PageFormat::Markdown, "---\nid: -7\ntitle: \"a\\\"b\\\\ c\"\n---\n*text*\n", errorLine);
  ASSERT_TRUE(earlier);
  EXPECT_EQ(earlier->id, -7);
  EXPECT_EQ(earlier->title, "a\"b\\ c");
  EXPECT_EQ(earlier->text, "*text*\n");
  EXPECT_EQ(earlier->textLine, 5u);
}

TEST(PageFileTest, TextHeaderAndFilesWithoutHeader) {
  const CardData page{3, "\x83\x81\x83\x82", "x\r\n"};  // メモ
  const std::string content = PageFileContent(PageFormat::Text, page);
  EXPECT_EQ(content, "ID: 3\nTitle: メモ\n\nx\n");
  std::size_t errorLine = 0;
  const auto file = ReadPageFile(PageFormat::Text, content, errorLine);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->id, 3);
  EXPECT_EQ(file->title, "メモ");
  EXPECT_EQ(file->text, "x\n");

  for (const PageFormat format : {PageFormat::Markdown, PageFormat::Text}) {
    // The byte order mark is dropped, and without a header ID and title stay unset rather than 0
    // or empty.
    const auto plain = ReadPageFile(format, "\xEF\xBB\xBFjust text\n", errorLine);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->id);
    EXPECT_FALSE(plain->title);
    EXPECT_EQ(plain->text, "just text\n");
  }
}

TEST(PageFileTest, MalformedMarkdownHeaderNamesItsLine) {
  struct Case {
    const char* content;
    std::size_t line;
  };
  for (const Case& c : {Case{"---\nid: x\n---\n", 2}, Case{"---\nid: 1\ntitle: \"open\n---\n", 3},
                        Case{"---\nid: 1\nno colon\n---\n", 3}, Case{"---\nid: 1\n", 3}}) {
    std::size_t errorLine = 0;
    EXPECT_FALSE(ReadPageFile(PageFormat::Markdown, c.content, errorLine)) << c.content;
    EXPECT_EQ(errorLine, c.line) << c.content;
  }
}

}  // namespace
}  // namespace qel
