/*
 * Checks how a link text is put together and read back. LinkFilePart reduces a path to its
 * upper-cased last part, LinkText joins title, file part and page ID, and LinkTextID recovers the
 * ID. Texts are Shift_JIS bytes, so case changes must step over two-byte characters.
 */
#include "titlelist/link_text.h"

#include <gtest/gtest.h>

#include <climits>

#include "text/sjis_literal.h"

namespace qel {
namespace {

// The name becomes part of the test's name, where Google Test accepts no spaces or punctuation.
struct FilePartCase {
  const char* name;
  std::string fileName;
  std::string expected;
};

class LinkFilePartTest : public testing::TestWithParam<FilePartCase> {};

TEST_P(LinkFilePartTest, TakesTheNameAfterTheLastSlashUpperCased) {
  EXPECT_EQ(LinkFilePart(GetParam().fileName), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LinkFilePartTest,
    testing::Values(
        FilePartCase{"NeverSaved", "", ""},
        FilePartCase{"FolderDropped", "/home/user/memo/Note.qel", "NOTE.QEL"},
        FilePartCase{"NoFolder", "note.qel", "NOTE.QEL"},
        FilePartCase{"EndsWithSlash", "/home/user/", ""},
        // ヂ is 0x83 0x61: its trail byte is no "a" and must not become 0x41 (ア).
        FilePartCase{"TrailByteLikeALetter", QEL_SJIS("/memo/ヂ.qel"), QEL_SJIS("ヂ.QEL")},
        FilePartCase{"JapaneseFolderAndName", QEL_SJIS("/メモ/ノートｂ.qel"),
                     QEL_SJIS("ノートｂ.QEL")},
        FilePartCase{"OnlyAsciiLettersChange", QEL_SJIS("/x/ｱa-z_9.Qel"), QEL_SJIS("ｱA-Z_9.QEL")},
        FilePartCase{"LoneLeadByteAtEnd", "/x/ab\x83", "AB\x83"}),
    [](const testing::TestParamInfo<FilePartCase>& info) { return info.param.name; });

TEST(LinkTextTest, JoinsTitleTabLinkAndLineEnd) {
  EXPECT_EQ(LinkText(QEL_SJIS("目次"), "NOTE.QEL", 3), QEL_SJIS("目次") + "\t<NOTE.QEL*3>\r\n");
  EXPECT_EQ(LinkText("", "", 1), "\t<*1>\r\n");
  EXPECT_EQ(LinkText("a", "B.QEL", -42), "a\t<B.QEL*-42>\r\n");
  EXPECT_EQ(LinkText("a", "", INT32_MIN), "a\t<*-2147483648>\r\n");
}

TEST(LinkTextTest, IDIsReadBackFromTheEnd) {
  // The extremes show that the sign and the full 32-bit range survive the round trip.
  for (const int32_t id : {0, 1, 42, -42, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(LinkTextID(LinkText(QEL_SJIS("目次"), "NOTE.QEL", id)), id);
  }
  // Titles and file names may hold the link's own characters.
  EXPECT_EQ(LinkTextID(LinkText("a<*7>\tb", "C*D.QEL", 3)), 3);
  // The title ends in a star of its own, so the text holds two; the ID follows the later one.
  EXPECT_EQ(LinkTextID(LinkText(QEL_SJIS("院*"), "", 5)), 5);
  // The ending must match exactly. 2147483648 is one more than INT32_MAX and gives no value
  // instead of wrapping, and a space or letter beside the digits is refused too.
  for (const char* broken : {"", "a\t<*>\r\n", "a\t<*3>", "a\t<*3>\n", "a\t<3>\r\n", "a\t<*3x>\r\n",
                             "a\t<*2147483648>\r\n", "a\t<* 3>\r\n"}) {
    SCOPED_TRACE(broken);
    EXPECT_EQ(LinkTextID(broken), std::nullopt);
  }
}

}  // namespace
}  // namespace qel
