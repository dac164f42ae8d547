/*
 * Checks which links leave a page, which lead into it and which are broken, on a notebook loaded
 * from a folder that the fixture writes to disk. The notebook's path matters as much as its pages,
 * since it decides whether a link that names a file stays inside the notebook. Found links are
 * turned back into their lines of text and compared in order. The last two tests need no files and
 * work on the title before a link's tab.
 */
#include "navigation/link_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link_fixture.h"
#include "model/card_list.h"
#include "navigation/link_check.h"
#include "navigation/link_line.h"
#include "notebook/notebook_folder.h"

namespace qel::test {
namespace {

class LinkMapTest : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on a notebook that
  // did not load.
  void SetUp() override {
    a = WriteLinkedFolder(dir);
    ASSERT_EQ(pages.LoadFromFile(a), 0);
  }

  // The link's page, offset and length are positions in the notebook that holds it, so pass that
  // one and not the notebook linked to.
  std::string LineOf(const CardList& notebook, const PageLink& link) const {
    return std::string(LinkLine(notebook.Items(link.page).Text, link.offset, link.length));
  }

  TempDir dir;
  std::string a;
  CardList pages;
};

TEST_F(LinkMapTest, LinksOutOfEachPage) {
  const LinkMap map(pages, a, false);
  // "<*>" names nothing: it is no link.
  ASSERT_EQ(map.LinksFrom(0).size(), 12u);
  EXPECT_EQ(map.LinksFrom(1).size(), 1u);
  EXPECT_EQ(map.LinksFrom(2).size(), 1u);
  EXPECT_EQ(map.LinksFrom(3).size(), 1u);
  EXPECT_EQ(map.Links().size(), 15u);
  const std::span<const PageLink> out = map.LinksFrom(0);
  EXPECT_EQ(out[0].kind, LinkKind::ThisNotebook);  // A.QEL is this notebook in other letter case
  EXPECT_EQ(out[4].kind, LinkKind::OtherNotebook);
  EXPECT_EQ(map.NotebookOf(out[4]), dir.File("B.QEL"));
  EXPECT_EQ(out[4].id, 7);
  EXPECT_EQ(out[9].kind, LinkKind::Desktop);
  EXPECT_EQ(out[10].kind, LinkKind::Desktop);
  EXPECT_EQ(out[11].kind, LinkKind::Desktop);
}

TEST_F(LinkMapTest, LinksIntoAPage) {
  const LinkMap map(pages, a, false);
  std::vector<std::string> lines;
  for (const PageLink* link : map.LinksTo(2)) lines.push_back(LineOf(pages, *link));
  EXPECT_EQ(lines, std::vector<std::string>(kLinesToTarget.begin(), kLinesToTarget.begin() + 4));
  // The first argument is a page ID, the second the index of that same page, which is skipped.
  // Pages are counted, not links: four links lead to ID 2, yet the result is 2.
  EXPECT_EQ(map.PagesLinkingTo(2, 1), 2);  // pages 1 and 4; its own link does not count
  EXPECT_EQ(map.PagesLinkingTo(3, 2), 1);
  EXPECT_EQ(map.PagesLinkingTo(4, 3), 0);
  EXPECT_TRUE(map.LinksTo(9).size() == 1);
}

TEST_F(LinkMapTest, AnUntitledNotebookKeepsBareNamesForOtherFiles) {
  const LinkMap map(pages, "", true);
  EXPECT_EQ(map.LinksTo(2).size(), 3u);  // <A.QEL*2> now names a file of the current folder
  EXPECT_EQ(map.NotebookOf(map.LinksFrom(0)[0]), "A.QEL");
  // Without a notebook path the names stay bare, with no folder in front.
  EXPECT_EQ(map.Notebooks(),
            (std::vector<std::string>{"A.QEL", "B.QEL", "MISSING.QEL", "BAD.QEL"}));
}

TEST_F(LinkMapTest, LinksFromTheOtherNotebooksOfTheFolder) {
  const std::vector<std::string> others = NotebooksBeside(a);
  EXPECT_EQ(others,
            (std::vector<std::string>{dir.File("B.QEL"), dir.File("bad.qel"), dir.File("c.qel")}));
  std::vector<std::string> lines;
  // bad.qel is left out, as a file in this loop has to load with 0.
  for (const std::string& name : {dir.File("B.QEL"), dir.File("c.qel")}) {
    CardList other;
    ASSERT_EQ(other.LoadFromFile(name), 0);
    for (const PageLink& link : LinksInto(other, name, a, 2)) lines.push_back(LineOf(other, link));
  }
  EXPECT_EQ(lines, std::vector<std::string>(kLinesToTarget.begin() + 4, kLinesToTarget.end()));
}

TEST_F(LinkMapTest, BrokenAndRetargetedLinks) {
  const LinkMap map(pages, a, false);
  OtherNotebooks others;
  const std::vector<BrokenLink> broken = CheckLinks(pages, map, others);
  std::vector<std::string> lines;
  std::vector<LinkProblem> problems;
  for (const BrokenLink& link : broken) {
    // Both vectors grow together, so entry i of problems belongs to entry i of lines.
    lines.push_back(LineOf(pages, *link.link));
    problems.push_back(link.problem);
  }
  EXPECT_EQ(lines, kBrokenLines);
  EXPECT_EQ(problems, (std::vector<LinkProblem>{LinkProblem::TitleChanged, LinkProblem::NoSuchPage,
                                                LinkProblem::TitleChanged, LinkProblem::NoSuchFile,
                                                LinkProblem::NoSuchPage, LinkProblem::CannotRead,
                                                LinkProblem::NoSuchFile}));
}

TEST(WrittenTitleTest, TheTitleBeforeTheTab) {
  const std::string text = "a\r\nsee Title\t<*1>\r\n<*2>\r\n\t<*3>";
  // A line without a tab gives no value, while a tab at the start of the line gives an empty
  // title.
  EXPECT_EQ(WrittenTitle(text, text.find("<*1>")), "see Title");
  EXPECT_FALSE(WrittenTitle(text, text.find("<*2>")).has_value());
  EXPECT_EQ(WrittenTitle(text, text.find("<*3>")), "");
  struct Case {
    std::string written;
    std::string title;
    bool shown;
  };
  // The written text has to end with the title, in the same letter case and on a character
  // boundary. An empty title counts as shown even after "Old".
  const Case cases[] = {
      {"Title", "Title", true},
      {"see Title", "Title", true},
      {"Title", "title", false},
      {"", "Title", false},
      {"Old", "", true},
      // "A" is the trail byte of ア (0x83 0x41), not a character of its own.
      {"\x83\x41", "A", false},
      {"x\x83\x41", "\x83\x41", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShowsTitle(c.written, c.title), c.shown) << c.written << " / " << c.title;
  }
}

TEST(WrittenTitleTest, WithTitleReplacesTheWholeWrittenTitleOnly) {
  const std::string text = "a\r\nsee Old\t<*1> <*4>\r\n<*2>\r\n\t<*3>";
  // All of "see Old" goes, from the line start to the tab. Without a tab the text comes back
  // unchanged.
  EXPECT_EQ(WithTitle(text, text.find("<*1>"), "New"), "a\r\nNew\t<*1> <*4>\r\n<*2>\r\n\t<*3>");
  EXPECT_EQ(WithTitle(text, text.find("<*2>"), "New"), text);
  EXPECT_EQ(WithTitle(text, text.find("<*3>"), "New"),
            "a\r\nsee Old\t<*1> <*4>\r\n<*2>\r\nNew\t<*3>");
}

}  // namespace
}  // namespace qel::test
