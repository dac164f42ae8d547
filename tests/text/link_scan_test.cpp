/*
 * Checks how links written in angle brackets are found in CP932 text and cut at "*" into a file
 * and an ID. FirstLink reads a selection, ScanLinks a whole page, LinkAtCaret picks the link at a
 * byte position, and LinkLine cuts out the text around a link for display. The page test also
 * passes each found link back through FirstLink and SplitHead, so the three ways of reading a link
 * cannot drift apart unnoticed.
 */
#include "text/link_scan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "navigation/link_line.h"
#include "text/mbstring.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

// The first link of a selection, as FollowLink takes it.
TEST(LinkScanTest, FirstLinkOfASelection) {
  struct Case {
    std::string text;
    std::string file;
    std::string id;
  };
  // FirstLink keeps line breaks and a second "<" as part of the file or ID, where ScanLinks below
  // gives up at a line end and restarts at the inner bracket. Text after a second "*" is dropped:
  // "B.QEL*3*9" gives "B.QEL" and "3", and "B.QEL**3" has an empty ID.
  const Case cases[] = {
      {"<B.QEL*3>", "B.QEL", "3"},
      {"<*3>", "", "3"},
      {"<B.QEL>", "B.QEL", ""},
      {"<B.QEL*>", "B.QEL", ""},
      {"see <B.QEL*3> and <C.QEL*4>", "B.QEL", "3"},
      {"<B.QEL*3*9>", "B.QEL", "3"},
      {"<B.QEL*3**>", "B.QEL", "3"},
      {"<B.QEL**3>", "B.QEL", ""},
      {"<B.QEL*x>", "B.QEL", "x"},
      {"<\r\nB.QEL*3\r\n>", "\r\nB.QEL", "3\r\n"},
      {"<< B.QEL*3>", "< B.QEL", "3"},
      // 表 is 0x95 0x5C: its trail byte is no delimiter of a link.
      {"<\x95\x5C.qel*2>", "\x95\x5C.qel", "2"},
  };
  for (const Case& c : cases) {
    const std::optional<Link> link = FirstLink(c.text);
    ASSERT_TRUE(link.has_value()) << c.text;
    EXPECT_EQ(link->file, c.file) << c.text;
    EXPECT_EQ(link->id, c.id) << c.text;
  }
  // None of these holds a link. In "a>b<c>" the ">" ahead of the first "<" rules it out although a
  // complete pair follows, and parts made of blanks alone, the double-byte space 0x81 0x40
  // included, count as empty.
  for (const std::string text : {"", "B.QEL*3", "<B.QEL*3", "B.QEL*3>", ">B.QEL*3<", "<>", "a>b<c>",
                                 "x > y", "<*>", "< >", "<\t*\x81\x40>"}) {
    EXPECT_FALSE(FirstLink(text).has_value()) << text;
  }
}

// Every link of a page text, with its place and parts; FirstLink of each found link's own text
// gives the same parts, and the cuts at "*" agree with SplitHead.
TEST(LinkScanTest, EveryLinkOfAPageText) {
  struct Found {
    // Offset and length count bytes, not characters, and include both brackets: behind the three
    // double-byte characters of 目次は the link "<*3>" has offset 6 and length 4.
    std::size_t offset;
    std::size_t length;
    std::string file;
    std::string id;
  };
  struct Case {
    std::string name;
    std::string text;
    std::vector<Found> links;
  };
  const std::string japanese = QEL_SJIS("目次は");
  const std::string after = QEL_SJIS("を見よ。");
  const Case cases[] = {
      {"a link in Japanese text", japanese + "<*3>" + after, {{6, 4, "", "3"}}},
      {"file and ID", "x <B.QEL*3> y", {{2, 9, "B.QEL", "3"}}},
      {"a file for the desktop", "<file>", {{0, 6, "file", ""}}},
      {"an empty ID part", "<file*>", {{0, 7, "file", ""}}},
      {"two links in a line", "<*1><*2>", {{0, 4, "", "1"}, {4, 4, "", "2"}}},
      {"a star inside the file name", "<my*file.qel*3>", {{0, 15, "my", "file.qel"}}},
      {"a second star", "<B.QEL*3*x>", {{0, 11, "B.QEL", "3"}}},
      // "*" after a lead byte is its trail byte, as SplitHead steps over it.
      {"a lead byte before the star", "<\x95*3>", {{0, 5, "\x95*3", ""}}},
      // ">" is never a trail byte: the broken character ends at the bracket.
      {"a lead byte before the bracket", "<B.QEL*3\x95>", {{0, 10, "B.QEL", "3\x95"}}},
      {"a trail byte equal to a backslash", "<\x95\x5C.qel*2>", {{0, 10, "\x95\x5C.qel", "2"}}},
      {"the inner bracket opens the link", "<<*2>", {{1, 4, "", "2"}}},
      {"empty brackets", "<> <*2>", {{3, 4, "", "2"}}},
      {"a closing bracket first", "> <*2", {}},
      {"an open bracket at the end", "<*2", {}},
      {"brackets on two lines", "<*2\r\n>", {}},
      {"a lone line feed", "<*\n2>", {}},
      {"a link on the next line", "a < b\r\n<*2>", {{7, 4, "", "2"}}},
      {"no brackets", QEL_SJIS("リンクなし"), {}},
      // Brackets around blanks only write about the syntax.
      {"blanks", "< > <*> <\t*  > <" + QEL_SJIS("　") + "> <<  >> <*2>", {{27, 4, "", "2"}}},
      {"a blank before a name", "< a>", {{0, 4, " a", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Link> links = ScanLinks(c.text);
    // The loop indexes both lists by the same i, so a different count has to end the test here.
    ASSERT_EQ(links.size(), c.links.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
      EXPECT_EQ(links[i].offset, c.links[i].offset);
      EXPECT_EQ(links[i].length, c.links[i].length);
      EXPECT_EQ(links[i].file, c.links[i].file);
      EXPECT_EQ(links[i].id, c.links[i].id);
      const std::string own = c.text.substr(links[i].offset, links[i].length);
      const std::optional<Link> alone = FirstLink(own);
      ASSERT_TRUE(alone.has_value());
      EXPECT_EQ(alone->file, links[i].file);
      EXPECT_EQ(alone->id, links[i].id);
      // SplitHead shortens rest with each call, so the file must be taken before the ID. For
      // "<B.QEL*3*x>" rest starts as "B.QEL*3*x", the first call leaves "3*x", the second gives
      // "3", and the "x" that remains is ignored.
      std::string rest = own.substr(1, own.size() - 2);
      std::string file;
      std::string id;
      SplitHead(rest, "*", file);
      SplitHead(rest, "*", id);
      EXPECT_EQ(file, links[i].file);
      EXPECT_EQ(id, links[i].id);
    }
  }
}

TEST(LinkScanTest, LinkAtTheCaret) {
  const std::string text = "ab <*1><*2> c\r\n<*3>";
  struct Case {
    std::size_t caret;
    std::optional<std::size_t> offset;
  };
  // The links fill bytes 3 to 6, 7 to 10 and 15 to 18. A caret just behind ">" still belongs to
  // the link, as 11 does, but where two links touch, at 7, the one that starts there wins. A caret
  // past the end of the text, such as 99, acts like one at the end.
  const Case cases[] = {
      {0, std::nullopt},  {3, 3},   {5, 3},   {7, 7},   {10, 7}, {11, 7},
      {12, std::nullopt}, {15, 15}, {19, 15}, {99, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    const std::optional<Link> link = LinkAtCaret(text, c.caret);
    ASSERT_EQ(link.has_value(), c.offset.has_value());
    if (link) {
      EXPECT_EQ(link->offset, *c.offset);
    }
  }
}

TEST(LinkScanTest, TheLineOfALink) {
  const std::string line = QEL_SJIS("表") + std::string(70, 'x') + "<*2>" + std::string(70, 'y');
  const std::string text = "first\r\n" + line + "\r\nlast";
  const std::size_t offset = text.find('<');
  // The offset counts from the start of the text, yet "first" and "last" stay out because the
  // result is limited to the link's line. Without a fourth argument up to 60 bytes are kept on
  // either side of the link.
  const std::string_view shown = LinkLine(text, offset, 4);
  EXPECT_EQ(shown, std::string(60, 'x') + "<*2>" + std::string(60, 'y'));
  EXPECT_EQ(LinkLine(text, offset, 4, 100), line);
  // A cut that would fall inside 表 moves back to its start.
  EXPECT_EQ(LinkLine(text, offset, 4, 71),
            QEL_SJIS("表") + std::string(70, 'x') + "<*2>" + std::string(70, 'y'));
  // 表 fills bytes 0 and 1, so byte 2 starts a character and byte 1 does not.
  EXPECT_TRUE(IsCharStart(line, 0, 2));
  EXPECT_FALSE(IsCharStart(line, 0, 1));
}

}  // namespace
}  // namespace qel
