/*
 * Makes random notebooks, edits two copies independently, merges them and checks that neither
 * side's work is lost. RandomNotebooks supplies the base and both edited sides from one seed, and
 * a marker in each page's first line identifies a page even after the merge has given it another
 * ID. ExpectSideKept then looks for each side's titles and lines in the result. The first test
 * merges with the base known, the second without it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "merge/line_tokens.h"
#include "merge/merge_test_support.h"
#include "merge/notebook_merge.h"
#include "text/link_scan.h"
#include "text/mbstring.h"

namespace qel {
namespace {

using test::Refs;

// Random notebooks edited at random on two sides. Each page's first line names where the page
// came from and is never edited, so that the result's pages can be traced back.
class RandomNotebooks {
 public:
  // The seed alone fixes the run: calling Base and then Edit twice in the same order gives the
  // same notebooks again, so a failing seed can be repeated.
  explicit RandomNotebooks(unsigned seed) : random_(seed) {}

  std::vector<CardData> Base() {
    std::vector<CardData> pages;
    const int count = Pick(1, 7);
    std::set<int32_t> ids;
    while (static_cast<int>(ids.size()) < count) ids.insert(Pick(1, 12));
    // NewPage sees only the pages made so far, so the links in a page lead to pages made before
    // it, and the first page has none.
    for (int32_t id : ids) pages.push_back(NewPage(id, pages));
    std::shuffle(pages.begin(), pages.end(), random_);
    return pages;
  }

  // Takes the pages by value: the base stays as it is, and both sides start from the same one.
  std::vector<CardData> Edit(std::vector<CardData> pages) {
    const int edits = Pick(0, 5);
    for (int e = 0; e < edits; ++e) {
      // Of seven equally likely draws, two edit a text, one changes a title, one adds a page, one
      // deletes a page, and 5 and 6 move one.
      switch (Pick(0, 6)) {
        case 0:
        case 1:
          if (!pages.empty()) EditText(pages[Index(pages)]);
          break;
        case 2:
          if (!pages.empty()) pages[Index(pages)].Title = "t" + std::to_string(Pick(0, 20));
          break;
        case 3: {
          std::set<int32_t> used;
          for (const CardData& page : pages) used.insert(page.ID);
          // A new page under the ID of a page that the other side kept would be an edit of that
          // page to the merge, and could not be traced back here.
          int32_t id = Pick(13, 18);
          while (used.contains(id)) ++id;
          // Base IDs end at 12 and new ones start at 13 on both sides, so the two can add
          // different pages under the same ID. This is how the merge is made to renumber.
          CardData page = NewPage(id, pages);
          pages.insert(pages.begin() + Pick(0, static_cast<int>(pages.size())), page);
          break;
        }
        case 4:
          // The last page is never deleted.
          if (pages.size() > 1) pages.erase(pages.begin() + Index(pages));
          break;
        default:
          if (pages.size() > 1) {
            const std::size_t from = Index(pages);
            CardData page = pages[from];
            pages.erase(pages.begin() + static_cast<long>(from));
            // The size is taken after the erase, so the draw covers each place in the shortened
            // list, its end included.
            pages.insert(pages.begin() + Pick(0, static_cast<int>(pages.size())), page);
          }
      }
    }
    return pages;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  // The list must not be empty, or the range would run from 0 to -1, which the distribution does
  // not allow.
  std::size_t Index(const std::vector<CardData>& pages) {
    return static_cast<std::size_t>(Pick(0, static_cast<int>(pages.size()) - 1));
  }

  // Gives a line without its CR LF, which the caller adds. With no pages to link to, as when
  // EditText passes an empty list, it falls back to plain letters.
  std::string Line(const std::vector<CardData>& pages) {
    switch (Pick(0, 5)) {
      case 0:
        if (!pages.empty()) return "see <*" + std::to_string(pages[Index(pages)].ID) + ">";
        return "x";
      case 1:
        if (!pages.empty()) return "<BOOK.QEL*" + std::to_string(pages[Index(pages)].ID) + ">";
        return "y";
      case 2:
        return "a\nb";  // a lone LF inside the line
      default:
        return std::string(1, static_cast<char>('a' + Pick(0, 5)));
    }
  }

  CardData NewPage(int32_t id, const std::vector<CardData>& pages) {
    CardData page;
    page.ID = id;
    page.Title = "t" + std::to_string(Pick(0, 20));
    // next_ runs on through the base and both sides, so no two pages made by one object share a
    // marker.
    page.Text = "m" + std::to_string(next_++) + "\r\n";
    const int lines = Pick(0, 5);
    for (int i = 0; i < lines; ++i) page.Text += Line(pages) + "\r\n";
    return page;
  }

  void EditText(CardData& page) {
    std::vector<std::string> lines;
    // PageLines gives views into page.Text, so the lines are copied before that text is cleared
    // below.
    for (std::string_view line : PageLines(page.Text)) lines.emplace_back(line);
    // Starts at 1 to leave the marker line alone. at may equal the number of lines, a place where
    // only an insertion is possible: with 3 lines, at 3 adds a line at the end whatever was drawn.
    const int at = Pick(1, static_cast<int>(lines.size()));
    const int what = Pick(0, 2);
    if (what == 0 || at == static_cast<int>(lines.size())) {
      lines.insert(lines.begin() + at, Line({}) + "\r\n");
    } else if (what == 1) {
      lines[static_cast<std::size_t>(at)] = Line({}) + std::to_string(Pick(0, 9)) + "\r\n";
    } else {
      lines.erase(lines.begin() + at);
    }
    page.Text.clear();
    for (const std::string& line : lines) page.Text += line;
  }

  std::mt19937 random_;
  int next_ = 0;
};

const LinkHome kHome{"/notes/book.qel", false};

std::string Marker(const CardData& page) { return page.Text.substr(0, page.Text.find("\r\n")); }

const CardData* ById(const std::vector<CardData>& pages, int32_t id) {
  for (const CardData& page : pages) {
    if (page.ID == id) return &page;
  }
  return nullptr;
}

// The ID alone is not enough: with a different marker the page counts as added, not as an edit of
// the base page.
const CardData* BaseOf(const std::vector<CardData>& base, const CardData& page) {
  const CardData* found = ById(base, page.ID);
  return found && Marker(*found) == Marker(page) ? found : nullptr;
}

// Every page that a side added or changed is found in the result: its title and the lines it
// wrote, merged into the page or in the other version beside it; a page that the other side
// deleted unchanged may go.
// renumbered: the links of the side's pages that follow renumbered pages.
void ExpectSideKept(const std::vector<CardData>& base, const std::vector<CardData>& side,
                    const std::vector<CardData>& other, const std::vector<CardData>& merged,
                    const std::unordered_map<int32_t, int32_t>& renumbered) {
  for (const CardData& page : side) {
    const CardData* before = BaseOf(base, page);
    const bool changed = !before || before->Title != page.Title || before->Text != page.Text;
    if (!changed) {
      const CardData* there = ById(other, page.ID);
      // An unchanged page that the other side no longer has may be missing from the result, so
      // nothing is asked of it.
      if (!there || Marker(*there) != Marker(page)) continue;
    }
    std::vector<const CardData*> found;
    for (const CardData& result : merged) {
      // There can be several: the merged page and the other version beside it carry the same
      // marker.
      if (Marker(result) == Marker(page)) found.push_back(&result);
    }
    ASSERT_FALSE(found.empty()) << "lost: " << test::SpecOf(page);
    if (!changed) continue;
    if (!before || before->Title != page.Title) {
      EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                              [&](const CardData* result) {
                                return result->Title == page.Title ||
                                       result->Title == OtherVersionTitle(page.Title);
                              }))
          << "title lost: " << test::SpecOf(page);
    }
    const std::vector<std::string_view> baseLines =
        before ? PageLines(before->Text) : std::vector<std::string_view>{};
    // The merge may have rewritten links in this side's pages, so the same renumbering is applied
    // before lines are compared.
    const std::string text = RenumberLinks(page.Text, renumbered, kHome);
    EXPECT_TRUE(
        std::any_of(found.begin(), found.end(),
                    [&](const CardData* result) {
                      const auto lines = PageLines(result->Text);
                      for (std::string_view line : PageLines(text)) {
                        const bool wasThere =
                            std::find(baseLines.begin(), baseLines.end(), line) != baseLines.end();
                        // Lines that stood in the base are passed over, as the other side may have
                        // removed them. With a base of m0 and a, and a side of m0, a and c, only c
                        // must be found. All such lines must be in one result page, not spread
                        // over two.
                        if (!wasThere && std::find(lines.begin(), lines.end(), line) == lines.end())
                          return false;
                      }
                      return true;
                    }))
        << "text lost: " << test::SpecOf(page);
  }
}

// The IDs come in the order of the text, so two lists can be compared place by place.
std::vector<int32_t> LinkedIds(const std::string& text) {
  std::vector<int32_t> ids;
  for (const Link& link : ScanLinks(text)) ids.push_back(StrToIntTrunc(std::string(link.id)));
  return ids;
}

TEST(NotebookMergePropertyTest, RandomEditsOnTwoSidesLoseNothing) {
  for (unsigned seed = 1; seed <= 3000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomNotebooks random(seed);
    const auto base = random.Base();
    const auto ours = random.Edit(base);
    const auto theirs = random.Edit(base);
    const auto baseRefs = Refs(base);
    const NotebookMerge merge =
        MergeNotebooks(MergeBase::OfPages(baseRefs), Refs(ours), Refs(theirs), kHome);
    std::set<int32_t> ids;
    for (const CardData& page : merge.pages) {
      EXPECT_TRUE(ids.insert(page.ID).second) << "ID twice: " << page.ID;
    }
    std::unordered_map<int32_t, int32_t> renumbered;
    for (const MergeNote& note : merge.notes) {
      // note.other is the page's ID in ours and note.id its ID in the result, so the map leads
      // from old to new.
      if (note.kind == MergeNoteKind::Renumbered) renumbered.emplace(note.other, note.id);
    }
    ExpectSideKept(base, ours, theirs, merge.pages, renumbered);
    // The map is empty because the merge renumbers pages of ours only; links in theirs must stay
    // as written.
    ExpectSideKept(base, theirs, ours, merge.pages, {});
    // Links in our renumbered page lead to the pages they led to in ours.
    for (const MergeNote& note : merge.notes) {
      if (note.kind != MergeNoteKind::Renumbered) continue;
      const CardData* result = ById(merge.pages, note.id);
      const CardData* our = ById(ours, note.other);
      ASSERT_TRUE(result && our);
      ASSERT_EQ(Marker(*result), Marker(*our));
      const auto before = LinkedIds(our->Text);
      const auto after = LinkedIds(result->Text);
      ASSERT_EQ(before.size(), after.size());
      for (std::size_t i = 0; i < before.size(); ++i) {
        // Each ID is looked up where it has its meaning: the old one in ours, the new one in the
        // result.
        const CardData* target = ById(ours, before[i]);
        const CardData* now = ById(merge.pages, after[i]);
        // A link may lead to an ID without a page, which leaves nothing to compare.
        if (!target || !now) continue;
        bool targetKept = false;
        for (const CardData& page : merge.pages) targetKept |= Marker(page) == Marker(*target);
        // If the merge dropped the target, for example because the other side had deleted it, its
        // ID may belong to another page, so the link is not judged.
        if (targetKept) {
          EXPECT_EQ(Marker(*now), Marker(*target)) << test::SpecOf(*result);
        }
      }
    }
    // On the first failing seed, base, ours, theirs and the result are printed in this order, and
    // the run stops so that later seeds do not bury them.
    if (HasFailure()) {
      for (const auto* side : {&base, &ours, &theirs, &merge.pages}) {
        std::string all;
        for (const CardData& page : *side) all += test::SpecOf(page) + " ;; ";
        ADD_FAILURE() << all;
      }
      break;
    }
  }
}

TEST(NotebookMergePropertyTest, WithoutBaseEveryPageOfBothSidesStays) {
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomNotebooks random(seed);
    const auto base = random.Base();
    const auto ours = random.Edit(base);
    const auto theirs = random.Edit(base);
    // With no base the merge cannot tell which side changed a page, so the pages of both must
    // survive.
    const NotebookMerge merge = MergeNotebooks(MergeBase::Unknown(), Refs(ours), Refs(theirs), {});
    for (const auto* side : {&ours, &theirs}) {
      for (const CardData& page : *side) {
        EXPECT_TRUE(std::any_of(merge.pages.begin(), merge.pages.end(), [&](const CardData& r) {
          // The text must be found unchanged, byte for byte; only the title may have become that
          // of the other version.
          return r.Text == page.Text &&
                 (r.Title == page.Title || r.Title == OtherVersionTitle(page.Title));
        })) << test::SpecOf(page);
      }
    }
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace qel
