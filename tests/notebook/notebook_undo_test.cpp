/*
 * Checks that undo and redo give back a notebook's pages exactly, say where the change was and
 * tell listeners of it. A test opens three small pages, changes them through the notebook's own
 * calls, and compares copies of the pages with what Undo and Redo leave. The recorder turns events
 * into short strings; Take() empties it, so it is called just before the action whose events
 * matter. Typing takes two calls, RecordTyping for the history and then StoreTypedText for the
 * page, and an undo needs both.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "model/recovery_journal.h"
#include "notebook/notebook.h"
#include "support/notebook_bytes.h"
#include "support/temp_dir.h"

namespace qel {
namespace {

using test::NotebookBytes;
using test::TempDir;
using Events = std::vector<std::string>;
using Page = std::tuple<int32_t, std::string, std::string>;

class ChangeRecorder : public NotebookListener {
 public:
  void PagesChanged(const PageChange& change) override {
    // Indexed by the enum's numeric value, so the order here must follow the kinds of PageChange;
    // a kind beyond the last entry would read past the table.
    static const char* const kinds[] = {"edited", "inserted", "removed", "exchanged", "all"};
    events.push_back(std::string(kinds[static_cast<int>(change.kind)]) +
                     (change.index >= 0 ? " " + std::to_string(change.index) : "") +
                     (change.other >= 0 ? "," + std::to_string(change.other) : ""));
  }
  void ModifiedChanged(bool modified) override {
    events.push_back(modified ? "modified" : "unmodified");
  }
  Events Take() { return std::exchange(events, {}); }
  Events events;
};

class NotebookUndoTest : public testing::Test {
 protected:
  NotebookUndoTest() { notebook.AddListener(&recorder); }
  // recorder is declared after notebook and is destroyed first, so it must be taken off here while
  // both still exist.
  ~NotebookUndoTest() override { notebook.RemoveListener(&recorder); }

  // The file is written anew at each call, so a test that saved over it starts again from the same
  // pages. A failed ASSERT leaves this function, not the test that called it.
  void OpenThree() {
    name = dir.Write("three.qel", NotebookBytes({{1, "one", "first\r\n"},
                                                 {2, "two", "second\r\n"},
                                                 {3, "three", "third\r\n"}}));
    ASSERT_EQ(notebook.Open(name), 0);
  }
  std::vector<Page> Pages() const {
    std::vector<Page> pages;
    for (int i = 0; i < notebook.Count(); ++i) {
      pages.emplace_back(notebook.Page(i).ID, notebook.Page(i).Title, notebook.Page(i).Text);
    }
    return pages;
  }

  TempDir dir;
  std::string name;
  std::vector<std::string> damage;
  Notebook notebook;
  ChangeRecorder recorder;
};

TEST_F(NotebookUndoTest, EveryKindOfChangeIsUndoneAndRedoneExactly) {
  struct Case {
    const char* name;
    std::function<void(Notebook&)> act;
    Events undoTells;
  } const cases[] = {
      {"text", [](Notebook& n) { n.SetText(1, "second, edited\r\n"); }, {"edited 1"}},
      {"title", [](Notebook& n) { n.SetTitle(0, "ONE"); }, {"edited 0"}},
      {"typing written back later",
       [](Notebook& n) {
         // Offset, bytes taken out, bytes put in: "!" goes in at 6, behind "second", and "?" at 7,
         // right behind that. The two adjoining pieces make one step.
         n.RecordTyping(1, {{6, "", "!"}}, EditKind::Typing);
         n.RecordTyping(1, {{7, "", "?"}}, EditKind::Typing);
         n.StoreTypedText(1, "second!?\r\n");
       },
       {"edited 1"}},
      {"page added", [](Notebook& n) { n.InsertPage(1); }, {"removed 1"}},
      {"page removed", [](Notebook& n) { n.RemovePage(1); }, {"inserted 1"}},
      {"every page removed, a fresh one left",
       [](Notebook& n) {
         Notebook::Step step(n);
         // From the back, so that a removal does not shift the pages still to go.
         for (int i = 2; i >= 0; --i) n.RemovePage(i);
       },
       {"all"}},
      {"pages exchanged", [](Notebook& n) { n.ExchangePages(0, 2); }, {"exchanged 2,0"}},
      {"several pages in one step",
       [](Notebook& n) {
         Notebook::Step step(n);
         for (int i = 0; i < 3; ++i) n.SetText(i, "replaced\r\n");
         n.SetTitle(2, "3");
       },
       {"edited 2", "edited 1", "edited 0"}},
      {"a merge",
       [](Notebook& n) {
         n.TakeMerge({{3, "three", "third, theirs\r\n"}, {1, "one", "first\r\n"}, {4, "new", ""}},
                     n.DiskVersion());
       },
       {"all"}},
      {"a journal",
       [](Notebook& n) {
         JournalData journal;
         journal.fileName = n.FileName();
         journal.identity = n.DiskVersion();
         journal.currentID = 2;
         journal.hasOrder = true;
         journal.order = {2, 1};
         journal.pages = {{2, "two", "journaled\r\n"}};
         n.ApplyJournal(journal);
       },
       {"all"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenThree();
    const std::vector<Page> before = Pages();
    c.act(notebook);
    const std::vector<Page> after = Pages();
    ASSERT_NE(after, before);
    ASSERT_TRUE(notebook.CanUndo());
    ASSERT_EQ(notebook.History().UndoCount(), 1u);
    ASSERT_EQ(notebook.SaveAs(name), 0);  // a save keeps the history
    recorder.Take();

    ASSERT_TRUE(notebook.Undo());
    EXPECT_EQ(Pages(), before);
    Events told = c.undoTells;
    // The save left the notebook unmodified, so the undo also tells that it is modified again,
    // right after the first page event. The step over several pages gives "edited 2", "modified",
    // "edited 1", "edited 0".
    told.insert(told.begin() + 1, "modified");
    EXPECT_EQ(recorder.Take(), told);
    EXPECT_FALSE(notebook.CanUndo());
    ASSERT_TRUE(notebook.Redo());
    EXPECT_EQ(Pages(), after);
    EXPECT_FALSE(notebook.CanRedo());
    ASSERT_TRUE(notebook.Undo());
    EXPECT_EQ(Pages(), before);
    EXPECT_FALSE(notebook.Undo());
  }
}

TEST_F(NotebookUndoTest, AnUndoSaysWhichPageItChangedAndWhere) {
  OpenThree();
  {
    Notebook::Step step(notebook);
    notebook.SetText(0, "FIRST\r\n");
    notebook.SetText(2, "thi-rd\r\n");
  }
  notebook.RecordTyping(1, {{0, "", "ab"}}, EditKind::Typing);
  // By now the typed text is "absecond"; replacing the "c" at offset 4 gives "abseXYond". This
  // edit differs from the typing before it in kind and place, and is undone by itself.
  notebook.RecordTyping(1, {{4, "c", "XY"}}, EditKind::Other);
  notebook.StoreTypedText(1, "abseXYond\r\n");

  // The text of one page alone: the splices, to be made on the text shown.
  auto place = notebook.Undo();
  ASSERT_TRUE(place);
  EXPECT_EQ(place->index, 1);
  EXPECT_EQ(place->part, Notebook::EditPlace::Part::Text);
  EXPECT_EQ(std::tie(place->offset, place->length), std::make_tuple(4u, 1u));
  EXPECT_EQ(place->textSplices, (std::vector<Splice>{{4, "XY", "c"}}));
  ASSERT_TRUE(notebook.Undo());

  // Several pages: the place of the change made last, the first of the step when undone.
  place = notebook.Undo();
  ASSERT_TRUE(place);
  EXPECT_EQ(place->index, 0);
  EXPECT_EQ(std::tie(place->offset, place->length), std::make_tuple(0u, 5u));
  EXPECT_TRUE(place->textSplices.empty());
  place = notebook.Redo();
  ASSERT_TRUE(place);
  // Redone forwards, the step ends on page 2, where "thi-rd" has one byte more than "third", at
  // offset 3.
  EXPECT_EQ(place->index, 2);
  EXPECT_EQ(std::tie(place->offset, place->length), std::make_tuple(3u, 1u));

  // A page brought back is shown; an exchange shows the page moved.
  notebook.RemovePage(1);
  place = notebook.Undo();
  ASSERT_TRUE(place);
  EXPECT_EQ(place->index, 1);
  EXPECT_EQ(place->part, Notebook::EditPlace::Part::Page);
  EXPECT_EQ(notebook.Page(1).ID, 2);
  notebook.ExchangePages(0, 2);
  EXPECT_EQ(notebook.Undo()->index, 0);
  EXPECT_EQ(notebook.Redo()->index, 2);
}

TEST_F(NotebookUndoTest, LoadsStartAFreshHistoryAndAPageSavedKeepsItsUndo) {
  const auto edited = [&] {
    notebook.SetText(0, "edited\r\n");
    return notebook.CanUndo();
  };
  OpenThree();
  ASSERT_TRUE(edited());
  ASSERT_EQ(notebook.Reload(damage), 0);
  EXPECT_FALSE(notebook.CanUndo());
  ASSERT_TRUE(edited());
  ASSERT_EQ(notebook.Open(name), 0);
  EXPECT_FALSE(notebook.CanUndo());
  ASSERT_TRUE(edited());
  ASSERT_TRUE(notebook.Undo());
  notebook.New();
  EXPECT_FALSE(notebook.CanUndo() || notebook.CanRedo());
  ASSERT_TRUE(edited());
  notebook.Close();
  EXPECT_FALSE(notebook.CanUndo());

  // A failed open keeps it.
  OpenThree();
  ASSERT_TRUE(edited());
  EXPECT_NE(notebook.Open(dir.File("missing.qel")), 0);
  EXPECT_TRUE(notebook.CanUndo());

  // The save ends a page typed without a line break with CR LF; the page still goes on undo.
  notebook.InsertPage(3);
  notebook.RecordTyping(3, {{0, "", "abc"}}, EditKind::Typing);
  notebook.StoreTypedText(3, "abc");
  ASSERT_EQ(notebook.SaveAs(name), 0);
  ASSERT_EQ(notebook.Page(3).Text, "abc\r\n");
  // The typing was recorded against "abc", and the page now holds "abc\r\n". The first undo still
  // takes the typing back; the second removes the page, from 4 pages to 3.
  ASSERT_TRUE(notebook.Undo());
  ASSERT_TRUE(notebook.Undo());
  EXPECT_EQ(notebook.Count(), 3);
  EXPECT_TRUE(notebook.Modified());
}

TEST_F(NotebookUndoTest, PagesThatAreNotThoseOfTheStepAreLeftAloneAndTheHistoryGoes) {
  OpenThree();
  // Typing recorded, but its text never written back.
  notebook.RecordTyping(1, {{0, "", "typed"}}, EditKind::Typing);
  const std::vector<Page> before = Pages();
  recorder.Take();
  // The step expects "typed" at offset 0, but the page still begins with "second". Applying it
  // would cut the wrong bytes, so Undo returns nothing and drops the history in both directions.
  EXPECT_FALSE(notebook.Undo());
  EXPECT_EQ(Pages(), before);
  EXPECT_FALSE(notebook.CanUndo() || notebook.CanRedo());
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(NotebookUndoTest, AStepRevertedLeavesThePagesAsTheyWereAndNothingToUndo) {
  OpenThree();
  notebook.SetTitle(2, "before");
  const std::vector<Page> before = Pages();
  {
    Notebook::Step step(notebook);
    notebook.SetText(0, "rewritten\r\n");
    notebook.InsertPage(1);
    EXPECT_FALSE(notebook.CanUndo());  // not while a step is open
    // Takes back the text and the new page while the step is still open; the end of the scope then
    // adds nothing to the history.
    step.Revert();
  }
  EXPECT_EQ(Pages(), before);
  ASSERT_EQ(notebook.History().UndoCount(), 1u);
  EXPECT_EQ(notebook.History().UndoStep()[0].kind, PageEdit::Kind::Title);
}

TEST_F(NotebookUndoTest, AChangeLargerThanTheBoundLeavesNothingToUndo) {
  Notebook small(4096);
  small.New();
  small.SetText(0, "small");
  EXPECT_TRUE(small.CanUndo());
  // 8192 bytes against a bound of 4096. The small step made before goes as well, since it could
  // not be undone on the text that now stands.
  small.SetText(0, std::string(8192, 'x'));
  EXPECT_FALSE(small.CanUndo());
}

// A すべて置換 keeps its hits, not the text between them: one over far more text than the bound
// is still one step, undone and redone exactly, the pieces taken out in any case of a-z.
TEST_F(NotebookUndoTest, ReplacedHitsAreKeptAsHitsAndComeBackAsTheyWere) {
  constexpr std::size_t kBound = 256 * 1024;
  Notebook small(kBound);
  small.New();
  std::string text;
  // Each line is 5 + 63 + 2 = 70 bytes, 1,400,000 in all, with upper and lower case by turns.
  for (int i = 0; i < 20000; ++i)
    text += (i % 2 ? "ab*cd" : "AB*CD") + std::string(63, '-') + "\r\n";
  small.StoreTypedText(0, text);
  // Starts of the first three lines and of the last: "AB", "ab", "AB" and "ab", so the undo has to
  // bring back each hit in its own case.
  const std::vector<std::size_t> hits = {0, 70, 140, text.size() - 70};
  small.ReplaceHits(0, hits, 2, "xyz");
  std::string replaced = text;
  // From the back: "xyz" is a byte longer than what it replaces and would shift the hits after it.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) replaced.replace(*it, 2, "xyz");
  EXPECT_EQ(small.Page(0).Text, replaced);
  ASSERT_TRUE(small.Undo().has_value());
  EXPECT_EQ(small.Page(0).Text, text);
  ASSERT_TRUE(small.Redo().has_value());
  EXPECT_EQ(small.Page(0).Text, replaced);

  // Every line: 1.4 MB of text between the first hit and the last, far over the bound.
  std::vector<std::size_t> every;
  // One "*" in each line, 20000 in all. The first is at 3, not 2, as "xyz" now stands in front of
  // it.
  for (std::size_t at = replaced.find('*'); at != std::string::npos;
       at = replaced.find('*', at + 1))
    every.push_back(at);
  small.ReplaceHits(0, every, 1, "#");
  EXPECT_TRUE(small.CanUndo());
  // 262144 bytes over 20000 hits leaves about 13 bytes a hit, with the earlier step included.
  EXPECT_LT(small.History().Bytes(), kBound);
  const auto place = small.Undo();
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->offset, every.front());
  EXPECT_EQ(small.Page(0).Text, replaced);
}

TEST_F(NotebookUndoTest, HitsThatDoNotFitTheTextChangeNothing) {
  OpenThree();
  const auto before = Pages();
  // For a length of 4 in the 7 bytes of "first\r\n": hits out of order, a second hit that would
  // end at 8, and a start beyond the end.
  const std::vector<std::vector<std::size_t>> cases = {{3, 1}, {0, 4}, {40}};
  for (const auto& hits : cases) {
    EXPECT_THROW(notebook.ReplaceHits(0, hits, 4, "x"), std::invalid_argument);
    EXPECT_EQ(Pages(), before);
  }
  EXPECT_FALSE(notebook.CanUndo());
}

}  // namespace
}  // namespace qel
