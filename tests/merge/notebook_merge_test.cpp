/*
 * Runs the merge of two edited notebooks against a common base and compares the resulting pages
 * and notes with a table. A row spells its notebooks as page specs; Merge turns them into
 * notebooks, picks the form of the base and calls MergeNotebooks, and the parameterized test turns
 * the result back into specs and note texts for comparison. Order counts in both comparisons, so
 * the rows also fix where a page lands. A separate test at the end covers the count of changes
 * taken from the other side.
 */
#include "merge/notebook_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merge/merge_test_support.h"
#include "text/codec.h"

namespace qel {
namespace {

using test::NotebookOf;
using test::Refs;
using test::SpecsOf;

// How much the merge is told of the common ancestor: its full pages, a hash of them, or nothing.
// The less it knows, the more often both versions of a page are kept instead of being joined.
enum class BaseKind { Pages, Hashes, Unknown };

// A page spec reads ID, title and text, split by bars, with a slash ending each line of the text:
// "2|B|b/" is page 2, titled B, with the single line b.
struct MergeCase {
  using Pages = std::vector<std::string>;
  // The parameters share the members' names: inside the parentheses the name means the parameter,
  // so the moves empty the arguments and not the members. The two defaults let a row stop after
  // the merged pages.
  MergeCase(const char* name, Pages base, Pages ours, Pages theirs, Pages merged,
            std::vector<std::string> notes = {}, BaseKind baseKind = BaseKind::Pages)
      : name(name),
        base(std::move(base)),
        ours(std::move(ours)),
        theirs(std::move(theirs)),
        merged(std::move(merged)),
        notes(std::move(notes)),
        baseKind(baseKind) {}
  // Also becomes the last part of the test's name in GoogleTest, so it must be unique among the
  // rows and hold no spaces or punctuation.
  const char* name;
  Pages base, ours, theirs;
  Pages merged;
  // Compared as a whole list, so a row that leaves it out demands a merge without a single note.
  std::vector<std::string> notes;  // "kind id other"
  BaseKind baseKind;
};

// The value of note.kind indexes the table, so the four words must stand in the order of the
// enum's values, and a further kind needs its word here. Kind 3 with id 5 and other 4 gives
// "renumbered 5 4": the new ID first, then the one it had.
std::string NoteText(const MergeNote& note) {
  const char* kinds[] = {"other", "kept-there", "kept-here", "renumbered"};
  return std::string(kinds[static_cast<int>(note.kind)]) + " " + std::to_string(note.id) + " " +
         std::to_string(note.other);
}

// The notebooks, refs and hashes are named locals so that they live until MergeNotebooks returns.
// The caller reads the result after they are gone, so it must not refer back to them.
NotebookMerge Merge(const MergeCase& c, const LinkHome& home) {
  const auto base = NotebookOf(c.base);
  const auto ours = NotebookOf(c.ours);
  const auto theirs = NotebookOf(c.theirs);
  const auto baseRefs = Refs(base);
  const auto hashes = HashPages(baseRefs);
  // For Unknown the row's base pages play no part, which is why such rows pass an empty list.
  const MergeBase mergeBase = c.baseKind == BaseKind::Pages    ? MergeBase::OfPages(baseRefs)
                              : c.baseKind == BaseKind::Hashes ? MergeBase::OfHashes(hashes)
                                                               : MergeBase::Unknown();
  return MergeNotebooks(mergeBase, Refs(ours), Refs(theirs), home);
}

class NotebookMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(NotebookMergeTest, MergesPageByPage) {
  const MergeCase& c = GetParam();
  // The path matters to the row with links by file name: <BOOK.QEL*4> counts as a link into this
  // very notebook and is renumbered, while <other.qel*4> is not.
  const NotebookMerge merge = Merge(c, {"/notes/book.qel", false});
  std::vector<std::string> merged;
  // Titles of kept copies carry Japanese text, and the pages hold CP932 bytes, so the expected
  // specs are converted before comparing. Plain ASCII specs come through unchanged.
  for (const std::string& spec : c.merged) merged.push_back(ToCp932(spec));
  EXPECT_EQ(SpecsOf(merge.pages), merged);
  std::vector<std::string> notes;
  for (const MergeNote& note : merge.notes) notes.push_back(NoteText(note));
  EXPECT_EQ(notes, c.notes);
}

// Page 1 has five lines so that the sides can edit the first and the last with untouched lines
// between them, which can be joined. Pages 2 and 3 have one line, so two different edits of their
// text must collide.
const std::vector<std::string> kBase{"1|A|a1/a2/a3/a4/a5/", "2|B|b/", "3|C|c/"};

// Title and text are merged apart, so edits to one of them on each side join. When they collide,
// theirs goes right after ours under the lowest ID free on both sides: in NoBaseDifferentPages
// ours uses 1 to 3 and theirs has 4, so the copy gets 5. A changed page outlives its deletion on
// the other side, with a note whose second number is 0 for want of a second page. In MovedHereOnly
// our order 3, 1, 2 holds, and their new page 4 stays behind 3, its predecessor there, giving 3,
// 4, 1, 2.
INSTANTIATE_TEST_SUITE_P(
    Rules, NotebookMergeTest,
    ::testing::Values(
        MergeCase{"ChangedHereOnly",
                  kBase,
                  {"1|A|x/", "2|B|b/", "3|C|c/"},
                  kBase,
                  {"1|A|x/", "2|B|b/", "3|C|c/"}},
        MergeCase{"ChangedThereOnly",
                  kBase,
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "2|B2|b/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B2|b/", "3|C|c/"}},
        MergeCase{"SameChangeOnBoth",
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|x/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|x/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|x/", "3|C|c/"}},
        MergeCase{"TitleHereTextThere",
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "2|Bh|b/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|bt/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|Bh|bt/", "3|C|c/"}},
        MergeCase{"DifferentLinesOfOneText",
                  kBase,
                  {"1|A|A1/a2/a3/a4/a5/", "2|B|b/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/A5/", "2|B|b/", "3|C|c/"},
                  {"1|A|A1/a2/a3/a4/A5/", "2|B|b/", "3|C|c/"}},
        // Ours stays; theirs follows under the first free ID, nothing of either lost.
        MergeCase{"SameLineOfOneText",
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|here/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|there/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|here/", "4|B（ほかの変更）|there/", "3|C|c/"},
                  {"other 2 4"}},
        MergeCase{"TitleOnBothSides",
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "2|Bh|b/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|Bt|b/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|Bh|b/", "4|Bt（ほかの変更）|b/", "3|C|c/"},
                  {"other 2 4"}},
        MergeCase{"AddedOnEachSide",
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "5|N|n/", "2|B|b/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|b/", "3|C|c/", "6|M|m/"},
                  {"1|A|a1/a2/a3/a4/a5/", "5|N|n/", "2|B|b/", "3|C|c/", "6|M|m/"}},
        MergeCase{"AddedOnBothTheSame",
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|b/", "3|C|c/", "4|N|n/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|b/", "3|C|c/", "4|N|n/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|b/", "3|C|c/", "4|N|n/"}},
        // Theirs keeps 4; ours' new page becomes 5, and its links to 4 (by either form, also in
        // a page ours changed) follow it. The link in a page ours left alone, and the link into
        // another notebook, stay.
        MergeCase{"AddedOnBothUnderOneId",
                  {"1|A|<*4>/", "2|B|b/", "3|C|c/"},
                  {"1|A|<*4>/", "2|B|<*4> <BOOK.QEL*4> <other.qel*4>/", "3|C|c/", "4|Ours|<*4>/"},
                  {"1|A|<*4>/", "2|B|b/", "3|C|c/", "4|Theirs|t/"},
                  {"1|A|<*4>/", "2|B|<*5> <BOOK.QEL*5> <other.qel*4>/", "3|C|c/", "5|Ours|<*5>/",
                   "4|Theirs|t/"},
                  {"renumbered 5 4"}},
        MergeCase{"DeletedThereUnchangedHere",
                  kBase,
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "3|C|c/"}},
        MergeCase{"DeletedHereUnchangedThere",
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|b/"},
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|b/"}},
        MergeCase{"DeletedThereChangedHere",
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|x/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|x/", "3|C|c/"},
                  {"kept-there 2 0"}},
        MergeCase{"DeletedHereChangedThere",
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|x/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|x/", "3|C|c/"},
                  {"kept-here 2 0"}},
        MergeCase{"DeletedOnBoth",
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "3|C|c/"}},
        MergeCase{"MovedHereOnly",
                  kBase,
                  {"3|C|c/", "1|A|a1/a2/a3/a4/a5/", "2|B|b/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|x/", "3|C|c/", "4|D|d/"},
                  {"3|C|c/", "4|D|d/", "1|A|a1/a2/a3/a4/a5/", "2|B|x/"}},
        MergeCase{"MovedThereOnly",
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "4|D|d/", "2|B|b/", "3|C|c/"},
                  {"2|B|b/", "3|C|c/", "1|A|a1/a2/a3/a4/a5/"},
                  {"2|B|b/", "3|C|c/", "1|A|a1/a2/a3/a4/a5/", "4|D|d/"}},
        // Theirs' order holds; our new page follows the page it followed in ours.
        MergeCase{"MovedOnBoth",
                  kBase,
                  {"2|B|b/", "5|E|e/", "1|A|a1/a2/a3/a4/a5/", "3|C|c/"},
                  {"3|C|c/", "2|B|b/", "1|A|a1/a2/a3/a4/a5/"},
                  {"3|C|c/", "2|B|b/", "5|E|e/", "1|A|a1/a2/a3/a4/a5/"}},
        MergeCase{"NoBaseSamePages", {}, kBase, kBase, kBase, {}, BaseKind::Unknown},
        // Without a base no side can be told to have changed a page: both are kept, in our order.
        MergeCase{"NoBaseDifferentPages",
                  {},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|here/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/A5/", "3|C|c/", "4|D|d/"},
                  {"1|A|a1/a2/a3/a4/a5/", "5|A（ほかの変更）|a1/a2/a3/a4/A5/", "2|B|here/",
                   "3|C|c/", "4|D|d/"},
                  {"other 1 5"},
                  BaseKind::Unknown},
        MergeCase{"HashedBaseOneSide",
                  kBase,
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|x/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "3|C2|c/"},
                  {"1|A|a1/a2/a3/a4/a5/", "2|B|x/", "3|C2|c/"},
                  {"kept-there 2 0"},
                  BaseKind::Hashes},
        // Hashes tell that both changed page 1, not how the lines go together.
        MergeCase{"HashedBaseBothSides",
                  kBase,
                  {"1|A|A1/a2/a3/a4/a5/", "2|B|b/", "3|C|c/"},
                  {"1|A|a1/a2/a3/a4/A5/", "2|B|b/", "3|C|c/"},
                  {"1|A|A1/a2/a3/a4/a5/", "4|A（ほかの変更）|a1/a2/a3/a4/A5/", "2|B|b/", "3|C|c/"},
                  {"other 1 4"},
                  BaseKind::Hashes}),
    [](const auto& info) { return info.param.name; });

// Page 1 is changed on our side alone and so does not count as taken. No page is changed on both
// sides, hence no conflict. The home can stay empty because none of these pages holds a link.
TEST(NotebookMergeCountTest, CountsWhatCameFromTheOtherSide) {
  const auto base = NotebookOf({"1|A|a/", "2|B|b/", "3|C|c/"});
  const auto ours = NotebookOf({"1|A|x/", "2|B|b/", "3|C|c/"});
  const auto theirs = NotebookOf({"1|A|a/", "2|B|y/", "4|D|d/"});
  const auto baseRefs = Refs(base);
  const NotebookMerge merge =
      MergeNotebooks(MergeBase::OfPages(baseRefs), Refs(ours), Refs(theirs), {});
  EXPECT_EQ(merge.taken, 3);  // 2 changed, 3 deleted, 4 added
  EXPECT_FALSE(merge.Conflicts());
}

}  // namespace
}  // namespace qel
