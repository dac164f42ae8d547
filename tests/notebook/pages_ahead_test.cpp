#include "notebook/pages_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/card_list.h"

namespace qel {
namespace {

struct AheadCase {
  const char* name;
  int current;
  std::optional<int32_t> returnID;
  std::vector<int> ahead;
};

// IDs 10..14 at positions 0..4; the middle page links to pages of this notebook (by no file
// part and by its own name in any case), to another notebook, to a file, and to itself.
TEST(PagesAhead, NeighboursThenReturnThenLinkedPagesEachOnce) {
  CardList pages;
  std::vector<CardData> cards;
  for (int i = 0; i < 5; ++i) cards.push_back({10 + i, "p" + std::to_string(i), ""});
  cards[2].Text = "<*14> <other.qel*10> <notes.pdf> <*12> <NOTES.QEL*10> <*11> <*99> <*14>";
  pages.ReplacePages(std::move(cards));
  const AheadCase cases[] = {
      {"middle", 2, std::nullopt, {3, 1, 4, 0}},
      {"return first", 2, 10, {3, 1, 0, 4}},
      {"first page", 0, 13, {1, 3}},
      {"last page", 4, std::nullopt, {3}},
      {"return to a page not here", 4, 77, {3}},
  };
  for (const AheadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PagesAhead(pages, c.current, c.returnID, "/home/u/notes.qel", false), c.ahead);
  }
}

}  // namespace
}  // namespace qel
