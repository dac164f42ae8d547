/*
 * Exercises the search through all pages and the two helpers around it. Fill builds a page list; a
 * FindAllSearch takes it with the state of the controls, the pattern and the options, and runs up
 * to a deadline or to the end; Places then flattens its hits into comparable values. ContextOfHit
 * cuts out the text around a hit, and PageListFingerprint gives a value that changes with the
 * pages. Offsets and lengths count CP932 bytes, not characters.
 */
#include "search/find_all.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/card_list.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

// Pages with these titles and texts, IDs 1, 2, ...
void Fill(CardList& pages, const std::vector<std::pair<std::string, std::string>>& contents) {
  pages.Clear();
  for (const auto& [title, text] : contents) {
    const int i = pages.InsertCard(pages.Count());
    pages.Items(i).Title = title;
    pages.Items(i).Text = text;
  }
}

struct Where {
  int page;
  bool inTitle;
  int line;
  std::size_t offset;
  std::size_t length;
  bool operator==(const Where&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Where& w) {
  return out << "(" << w.page << (w.inTitle ? " title" : " text") << " line " << w.line << " at "
             << w.offset << "+" << w.length << ")";
}

std::vector<Where> Places(const FindAllSearch& search) {
  std::vector<Where> places;
  for (const FoundHit& hit : search.Hits()) {
    places.push_back({hit.page, hit.inTitle, hit.line, hit.offset, hit.length});
  }
  return places;
}

constexpr FoldOptions kWidth{.ignoreWidth = true};

TEST(FindAllSearch, TitlesOnAndOff) {
  CardList pages;
  Fill(pages, {{QEL_SJIS("ガイド"), "a\r\nb " + QEL_SJIS("ｶﾞｲﾄﾞ")}, {"none", "x"}});
  FindAllSearch withTitles(pages, {}, QEL_SJIS("ガイド"), {kWidth, true});
  withTitles.RunAll();
  EXPECT_EQ(Places(withTitles), (std::vector<Where>{{0, true, 0, 0, 6}, {0, false, 2, 5, 5}}));
  EXPECT_EQ(withTitles.HitCount(), 2u);
  EXPECT_EQ(withTitles.PageCount(), 1);

  FindAllSearch textsOnly(pages, {}, QEL_SJIS("ガイド"), {kWidth, false});
  textsOnly.RunAll();
  EXPECT_EQ(Places(textsOnly), (std::vector<Where>{{0, false, 2, 5, 5}}));
}

TEST(FindAllSearch, ThePageShownIsSearchedAsItsControlsHoldIt) {
  CardList pages;
  Fill(pages, {{"t", "stored word"}, {"u", "word"}});
  // Page 0 is searched with the title and text passed here, so its stored word gives no hit. The
  // text hit lies at 14: 9 bytes for "unsaved" and its line end, 5 for "line ".
  FindAllSearch search(pages, {0, "word title", "unsaved\r\nline word"}, "word", {{}, true});
  search.RunAll();
  EXPECT_EQ(Places(search),
            (std::vector<Where>{{0, true, 0, 0, 4}, {0, false, 2, 14, 4}, {1, false, 1, 0, 4}}));
  EXPECT_EQ(search.TextOf(0, false), "unsaved\r\nline word");
  EXPECT_EQ(search.TextOf(1, false), "word");
}

TEST(FindAllSearch, ListsTheFirstHitsAndCountsThemAll) {
  CardList pages;
  std::string many;
  for (int i = 0; i < 12; ++i) many += "ab\r\n";
  Fill(pages, {{"", many}, {"", "ab"}, {"", "none"}});
  // The limit of 10 caps only the list; the count goes on to 12 hits on the first page plus 1 on
  // the second.
  FindAllSearch search(pages, {}, "AB", {{}, false}, 10);
  search.RunAll();
  EXPECT_EQ(search.Hits().size(), 10u);
  EXPECT_EQ(search.HitCount(), 13u);
  EXPECT_EQ(search.PageCount(), 2);
  EXPECT_EQ(search.Hits().back().line, 10);
}

TEST(FindAllSearch, RunsInSlicesUpToTheDeadline) {
  CardList pages;
  Fill(pages, {{"", std::string(3 << 20, 'x') + "hit"}, {"", "hit"}});
  FindAllSearch search(pages, {}, "hit", {{}, false});
  // Run returns false while work remains, and RunAll can carry on from there.
  EXPECT_FALSE(search.Run(FindAllSearch::Clock::now()));  // a deadline already passed
  EXPECT_FALSE(search.Done());
  search.RunAll();
  EXPECT_TRUE(search.Done());
  EXPECT_EQ(search.HitCount(), 2u);
}

TEST(FindAllSearch, EmptyPatternIsDoneAtOnce) {
  CardList pages;
  Fill(pages, {{"a", "a"}});
  FindAllSearch search(pages, {}, "", {{}, true});
  EXPECT_TRUE(search.Done());
  EXPECT_EQ(search.HitCount(), 0u);
}

TEST(ContextOfHit, CutsAtTheLineAndAtWholeCharacters) {
  const struct {
    const char* name;
    std::string text;
    std::size_t offset;
    std::size_t length;
    std::size_t context;
    HitContext expected;
  } cases[] = {
      {"whole line", "one\r\ntwo hit three\r\nfour", 9, 3, 40, {"two ", "hit", " three"}},
      {"first line", "hit\r\n", 0, 3, 40, {"", "hit", ""}},
      {"last line without a break", "a\nb hit", 4, 3, 40, {"b ", "hit", ""}},
      {"long line cut on both sides", "0123456789hit0123456789", 10, 3, 4, {"6789", "hit", "0123"}},
      {"never half a character before",
       QEL_SJIS("亜亜亜") + "hit",
       6,
       3,
       3,
       {QEL_SJIS("亜"), "hit", ""}},
      {"never half a character after",
       "hit" + QEL_SJIS("亜亜"),
       0,
       3,
       3,
       {"", "hit", QEL_SJIS("亜")}},
  };
  // The last two cases allow 3 bytes of context and each kanji takes 2, so one whole kanji is kept
  // and the third byte goes unused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HitContext context = ContextOfHit(c.text, c.offset, c.length, c.context);
    EXPECT_EQ(context.before, c.expected.before);
    EXPECT_EQ(context.hit, c.expected.hit);
    EXPECT_EQ(context.after, c.expected.after);
  }
}

TEST(PageListFingerprint, ChangesWithThePagesButNotWithTheirPlaceInTheControls) {
  CardList pages;
  Fill(pages, {{"a", "text"}, {"b", "more"}});
  // The controls hold just what page 0 stores, so the value equals that with no page shown; only a
  // difference from the stored text counts.
  const uint64_t before = PageListFingerprint(pages, {0, "a", "text"});
  EXPECT_EQ(PageListFingerprint(pages, {}), before);
  EXPECT_EQ(PageListFingerprint(pages, {1, "b", "more"}), before);
  EXPECT_NE(PageListFingerprint(pages, {0, "a", "text!"}), before);
  pages.Exchange(0, 1);
  EXPECT_NE(PageListFingerprint(pages, {}), before);
  // The order is restored first, so that the added page alone accounts for the next difference.
  pages.Exchange(0, 1);
  pages.InsertCard(2);
  EXPECT_NE(PageListFingerprint(pages, {}), before);
}

}  // namespace
}  // namespace qel
