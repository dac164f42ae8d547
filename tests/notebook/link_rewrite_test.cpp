/*
 * Checks how links that name a notebook file are rewritten when that file is renamed or moved.
 * FilePartFor() works out the file part for one link, PlanLinkRewrite() lists the edits for a set
 * of pages, and RewriteText() puts the edits of one page into its text.
 */
#include "notebook/link_rewrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/card_list.h"

namespace qel {
namespace {

TEST(LinkRewriteTest, FilePartFromTheHoldersFolder) {
  struct Case {
    std::string target;
    std::string holder;
    std::string written;
    std::string expected;
  };
  // A name written in capitals gets the new name in capitals, but folders keep their case:
  // "sub/NEW.QEL". Otherwise the target's own case is used. A link written with an absolute name
  // stays absolute.
  const Case cases[] = {
      {"/n/new.qel", "/n/a.qel", "OLD.QEL", "NEW.QEL"},
      {"/n/New.qel", "/n/a.qel", "old.qel", "New.qel"},
      {"/n/sub/new.qel", "/n/a.qel", "OLD.QEL", "sub/NEW.QEL"},
      {"/n/new.qel", "/n/sub/a.qel", "../old.qel", "../new.qel"},
      {"/x/y/new.qel", "/n/m/a.qel", "OLD.QEL", "../../x/y/NEW.QEL"},
      {"/n/new.qel", "/m/a.qel", "/n/old.qel", "/n/new.qel"},
      // Without absolute names there is no path between the folders to work out.
      {"other/new.qel", "a.qel", "OLD.QEL", "other/new.qel"},
      {"new.qel", "a.qel", "OLD.QEL", "NEW.QEL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FilePartFor(c.target, c.holder, c.written), c.expected)
        << c.target << " " << c.holder;
  }
}

TEST(LinkRewriteTest, RewritesTheLinksIntoTheRenamedNotebookOnly) {
  CardList pages;
  pages.ReplacePages({{1, "a", "x <OLD.QEL*2> <*2> <old.qel*3*tail> <B.QEL*1> <OLD.QEL>\r\n"},
                      {2, "b", "<C.QEL*1>\r\n<old.qel*1>"}});
  // The notebook itself is renamed: its links to itself follow it.
  const std::vector<LinkEdit> edits =
      PlanLinkRewrite(pages, "/n/old.qel", "/n/new.qel", "/n/old.qel", "/n/new.qel");
  std::vector<std::string> links;
  for (const LinkEdit& edit : edits) links.push_back(edit.oldLink + " " + edit.newLink);
  EXPECT_EQ(links, (std::vector<std::string>{"<OLD.QEL*2> <NEW.QEL*2>",
                                             "<old.qel*3*tail> <new.qel*3*tail>",
                                             "<old.qel*1> <new.qel*1>"}));
  // Edits come in page order, then in text order: the first two belong to page 0, the third to
  // page 1. The pointers lead into edits, which must stay unchanged while they are used.
  std::vector<const LinkEdit*> first{&edits[0], &edits[1]};
  EXPECT_EQ(RewriteText(pages.Items(0).Text, first),
            "x <NEW.QEL*2> <*2> <new.qel*3*tail> <B.QEL*1> <OLD.QEL>\r\n");
  std::vector<const LinkEdit*> second{&edits[2]};
  EXPECT_EQ(RewriteText(pages.Items(1).Text, second), "<C.QEL*1>\r\n<new.qel*1>");
}

TEST(LinkRewriteTest, ANeighbourFollowsANotebookMovedToAnotherFolder) {
  CardList pages;
  pages.ReplacePages({{1, "a", "<OLD.QEL*2> <C.QEL*1>\r\n"}});
  const std::vector<LinkEdit> edits =
      PlanLinkRewrite(pages, "/n/b.qel", "/n/b.qel", "/n/old.qel", "/n/sub/new.qel");
  // Only the link to the moved notebook gives an edit; <C.QEL*1> stays, as the page's own notebook
  // did not move.
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].newLink, "<sub/NEW.QEL*2>");
  EXPECT_TRUE(PlanLinkRewrite(pages, "/n/b.qel", "/n/b.qel", "/n/c.qel", "/n/c.qel").empty());
}

}  // namespace
}  // namespace qel
