/*
 * Feeds short texts to ParseLink and checks the file and id it cuts out, or that it finds no link.
 */
#include "navigation/link_syntax.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qel {
namespace {

TEST(LinkSyntaxTest, Parts) {
  struct Case {
    std::string text;
    std::string file;
    std::string id;
  };
  // The file runs from the first < to the first *, and the id from there to the next * or >. So
  // "**3" gives an empty id and "*3*9" gives 3.
  const Case cases[] = {
      {"<B.QEL*3>", "B.QEL", "3"},
      {"<*3>", "", "3"},
      {"<B.QEL>", "B.QEL", ""},
      {"<B.QEL*>", "B.QEL", ""},
      {"<*>", "", ""},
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
    const std::optional<LinkParts> link = ParseLink(c.text);
    ASSERT_TRUE(link.has_value()) << c.text;
    EXPECT_EQ(link->file, c.file) << c.text;
    EXPECT_EQ(link->id, c.id) << c.text;
  }
}

TEST(LinkSyntaxTest, NoLink) {
  // In "a>b<c>" the early > already rules out a link, although <c> follows.
  for (const std::string text :
       {"", "B.QEL*3", "<B.QEL*3", "B.QEL*3>", ">B.QEL*3<", "<>", "a>b<c>", "x > y"}) {
    EXPECT_FALSE(ParseLink(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace qel
