#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tool_test_support.h"

namespace qel::test {
namespace {

// links.qel holds good links (to itself, and to other.qel named in upper case and in lower
// case), and one link of each broken kind, a link to a file missing from its folder among them.
TEST(CheckTest, ReportsEachLinkThatLeadsNowhere) {
  const std::string links = ToolFixture("links.qel");
  const std::string other = ToolFixture("other.qel");
  const std::string folder = ToolFixture("");
  const ToolRun run = RunQeltool({"check", links, other});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, links + ":1:3:<*9>: no page has the ID 9\n" + links +
                         ":2:1:<MISSING.QEL*1>: no such notebook: " + folder + "MISSING.QEL\n" +
                         links + ":2:2:<OTHER.QEL*5>: " + other + " has no page with the ID 5\n" +
                         links + ":2:3:<ファイル.txt>: no such file\n" + links +
                         ":2:4:<CORRUPT.QEL*1>: the notebook cannot be read: " + folder +
                         "corrupt.qel\n");
  EXPECT_EQ(run.err, "");
}

TEST(CheckTest, JapaneseMessages) {
  const ToolRun run = RunQeltool({"check", ToolFixture("links.qel")}, Language::Japanese);
  EXPECT_THAT(run.out, ::testing::HasSubstr("<*9>: ID 9 のページがありません\n"));
  EXPECT_THAT(run.out, ::testing::HasSubstr("<MISSING.QEL*1>: ノートがありません: "));
}

TEST(CheckTest, NotebooksWithoutBrokenLinksGiveCode0) {
  TempDir dir;
  SaveNotebook(dir.File("a.qel"), {{1, "a", "<*2> <B.QEL*1> <b.qel*1>\r\n<not a link\r\n"},
                                   {2, "b", "<A.QEL*1> <*1.9> <*$1> <*2*ignored>\r\n"}});
  SaveNotebook(dir.File("b.qel"), {{1, "b", "<A.QEL*2>\r\n"}});
  const ToolRun run = RunQeltool({"check", dir.File("a.qel"), dir.File("b.qel")});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.code, 0);
  // A bare name is taken in the notebook's folder, as following the link does.
  SaveNotebook(dir.File("c.qel"), {{1, "c", "<A.QEL*2>\r\n"}});
  EXPECT_EQ(RunQeltool({"check", dir.File("c.qel")}).code, 0);
  // So is a name with folders, wherever qeltool is started.
  std::filesystem::create_directories(dir.File("sub"));
  SaveNotebook(dir.File("sub/d.qel"), {{1, "d", "<../A.QEL*2> <../sub/d.qel*1>\r\n"}});
  SaveNotebook(dir.File("e.qel"), {{1, "e", "<sub/d.qel*1>\r\n"}});
  const ToolRun folders = RunQeltool({"check", dir.File("sub/d.qel"), dir.File("e.qel")});
  EXPECT_EQ(folders.out, "");
  EXPECT_EQ(folders.code, 0);
}

}  // namespace
}  // namespace qel::test
