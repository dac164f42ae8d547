/*
 * Checks that recorded page edits group into undo steps, that the history keeps within its size in
 * bytes, and that edits worked out between two page lists turn one into the other and back. The
 * history tests record edits and walk the steps with UndoStep(), Undone() and Redone(). The page
 * list tests apply edits to a CardList and compare ID, title and text with what was expected.
 */
#include "notebook/edit_history.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace qel {
namespace {

// The arguments of one RecordTyping() call; the page ID is not listed, since the loop derives it
// from the index.
struct Typed {
  int index;
  Splice splice;
  EditKind kind;
};

struct RunCase {
  const char* name;
  std::vector<Typed> typed;
  std::vector<Splice> steps;  // the splice of each step, oldest first
};

TEST(EditHistoryTest, TypingAndDeletingThatGoOnWhereTheyEndedAreOneStep) {
  // A splice reads as offset, text removed, text inserted. "a" typed at 3 ends at 4, so "bc" at 4
  // joins it as "abc" at 3. Backspace goes the other way: "e" at 5, "d" at 4 and the two bytes at
  // 2 become one removal at 2. That literal is split because "\xa0de" would be read as a single
  // hex escape.
  const RunCase cases[] = {
      {"typing on",
       {{0, {3, "", "a"}, EditKind::Typing}, {0, {4, "", "bc"}, EditKind::Typing}},
       {{3, "", "abc"}}},
      {"caret elsewhere",
       {{0, {3, "", "a"}, EditKind::Typing}, {0, {9, "", "b"}, EditKind::Typing}},
       {{3, "", "a"}, {9, "", "b"}}},
      {"backspace",
       {{0, {5, "e", ""}, EditKind::Deleting},
        {0, {4, "d", ""}, EditKind::Deleting},
        {0, {2, "\x82\xa0", ""}, EditKind::Deleting}},
       {{2,
         "\x82\xa0"
         "de",
         ""}}},
      {"delete key",
       {{0, {5, "e", ""}, EditKind::Deleting}, {0, {5, "f", ""}, EditKind::Deleting}},
       {{5, "ef", ""}}},
      {"typing then deleting",
       {{0, {3, "", "a"}, EditKind::Typing}, {0, {3, "a", ""}, EditKind::Deleting}},
       {{3, "", "a"}, {3, "a", ""}}},
      {"line break and paste are steps of their own",
       {{0, {3, "", "\r\n"}, EditKind::Other}, {0, {5, "", "x"}, EditKind::Other}},
       {{3, "", "\r\n"}, {5, "", "x"}}},
      {"another page",
       {{0, {3, "", "a"}, EditKind::Typing}, {1, {4, "", "b"}, EditKind::Typing}},
       {{3, "", "a"}, {4, "", "b"}}},
      {"nothing changed", {{0, {3, "a", "a"}, EditKind::Typing}}, {}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditHistory history;
    for (const Typed& t : c.typed) history.RecordTyping(t.index, t.index + 10, {t.splice}, t.kind);
    ASSERT_EQ(history.UndoCount(), c.steps.size());
    // UndoStep() gives the newest step first, so the expected steps are walked from the end, and
    // Undone() uncovers the next older one.
    for (auto it = c.steps.rbegin(); it != c.steps.rend(); ++it) {
      ASSERT_EQ(history.UndoStep().size(), 1u);
      EXPECT_EQ(history.UndoStep()[0].splice, *it);
      history.Undone();
    }
  }
}

TEST(EditHistoryTest, ARunEndsAtAnUndoAnotherStepOrEndRun) {
  EditHistory history;
  // Always the same page, each text at the offset where the one before ended, so only what happens
  // between two calls can part them.
  const auto type = [&](std::size_t at, const char* text) {
    history.RecordTyping(0, 1, {{at, "", text}}, EditKind::Typing);
  };
  type(0, "a");
  history.EndRun();
  type(1, "b");
  history.Record({PageEdit::Exchange(0, 1)});
  type(2, "c");
  // "a", "b", the exchange and "c": EndRun() parts the first two, the exchange parts "b" from "c".
  EXPECT_EQ(history.UndoCount(), 4u);
  // The typing undone is not taken up again by what is typed next, and nothing is left to redo.
  history.Undone();
  // Undoing "c" left three steps. "d" goes in at the offset "c" had and makes a fourth instead of
  // changing an older one.
  type(2, "d");
  EXPECT_EQ(history.UndoCount(), 4u);
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.UndoStep()[0].splice.inserted, "d");
}

TEST(EditHistoryTest, TheBoundDropsTheOldestStepsAndAStepOverItEmptiesTheHistory) {
  // The bound is measured in steps of this size instead of a fixed number, so the test holds
  // whatever an edit costs besides its text.
  const std::size_t each = PageEdit::Text(0, 1, {0, "", std::string(100, 'x')}).Bytes();
  EditHistory history(3 * each);
  for (char c : std::string("abcd")) {
    history.Record({PageEdit::Text(0, 1, {0, "", std::string(100, c)})});
  }
  // Four equal steps against room for three: "a", the oldest, is dropped.
  EXPECT_EQ(history.UndoCount(), 3u);
  EXPECT_EQ(history.Bytes(), 3 * each);
  history.Undone();
  EXPECT_EQ(history.UndoStep()[0].splice.inserted[0], 'c');
  history.Undone();
  history.Undone();
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.RedoCount(), 3u);

  // The steps undone count until something new is recorded.
  history.Redone();
  // "b" was just redone and "c" and "d" are still undone; recording "e" discards those two and
  // leaves "b" and "e" to undo.
  history.Record({PageEdit::Text(0, 1, {0, "", "e"})});
  EXPECT_EQ(history.RedoCount(), 0u);
  EXPECT_EQ(history.UndoCount(), 2u);

  // A run of typing that grows past the bound goes too.
  history.RecordTyping(0, 1, {{0, "", std::string(100, 't')}}, EditKind::Typing);
  // "e" came in through Record(), so the typing does not join it and counts as a third step.
  EXPECT_EQ(history.UndoCount(), 3u);
  // The cost of one edit holding this much text, to compare a whole run with the bound.
  const auto run = [](std::size_t bytes) {
    return PageEdit::Text(0, 1, {0, "", std::string(bytes, 't')}).Bytes();
  };
  // Both the length of the run so far and the offset where the next text must go to continue it.
  std::size_t typed = 100;
  while (history.CanUndo()) {
    // The steps before go first; the run itself goes once it is larger than the bound.
    EXPECT_EQ(history.UndoStep()[0].splice.inserted.size(), typed);
    EXPECT_LE(history.Bytes(), 3 * each);
    history.RecordTyping(0, 1, {{typed, "", std::string(100, 't')}}, EditKind::Typing);
    typed += 100;
  }
  // The loop ends with the first length that was dropped; a hundred bytes less still fitted, so
  // the run went no earlier than it had to.
  EXPECT_GT(run(typed), 3 * each);
  EXPECT_LE(run(typed - 100), 3 * each);
  EXPECT_EQ(history.Bytes(), 0u);

  history.Record({PageEdit::Text(0, 1, {0, "", "small"})});
  // The text alone is four times the size of a step that fits three times. The small step before
  // it goes too, so undo cannot reach past the missing insert.
  history.Record({PageEdit::Insert(0, {7, "big", std::string(4 * each, 'b')})});
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.Bytes(), 0u);
}

using Page = std::tuple<int32_t, std::string, std::string>;

// Listed() and PagesOf() bring both kinds of list to the same tuples; the Unsaved mark is left out
// and takes no part in the comparison.
std::vector<Page> Listed(const std::vector<CardData>& pages) {
  std::vector<Page> listed;
  for (const CardData& page : pages) listed.emplace_back(page.ID, page.Title, page.Text);
  return listed;
}

std::vector<Page> PagesOf(const CardList& list) {
  std::vector<Page> pages;
  for (int i = 0; i < list.Count(); ++i) {
    pages.emplace_back(list.Items(i).ID, list.Items(i).Title, list.Items(i).Text);
  }
  return pages;
}

void Fill(CardList& list, const std::vector<CardData>& pages) { list.ReplacePages(pages); }

// The pointers lead into the caller's vector, which must outlive them and not be resized
// meanwhile.
std::vector<const CardData*> Pointers(const std::vector<CardData>& pages) {
  std::vector<const CardData*> pointers;
  for (const CardData& page : pages) pointers.push_back(&page);
  return pointers;
}

// The edits between two page lists make the one from the other, and their inverses take it back.
void ExpectEditsBetween(const std::vector<CardData>& before, const std::vector<CardData>& after) {
  const std::vector<PageEdit> edits = EditsBetween(Pointers(before), Pointers(after));
  CardList list;
  Fill(list, before);
  ASSERT_TRUE(ApplyEdits(list, edits));
  EXPECT_EQ(PagesOf(list), Listed(after));
  ASSERT_TRUE(ApplyEdits(list, InverseEdits(edits)));
  EXPECT_EQ(PagesOf(list), Listed(before));
}

TEST(EditHistoryTest, EditsBetweenTwoPageListsMakeOneFromTheOtherAndBack) {
  const std::vector<CardData> base = {
      {1, "one", "first\r\n"}, {2, "two", "second\r\n"}, {3, "three", "third\r\n"}};
  struct Case {
    const char* name;
    std::vector<CardData> after;
  } cases[] = {
      {"same", base},
      {"text and title",
       {{1, "one", "first\r\n"}, {2, "TWO", "second, longer\r\n"}, {3, "three", "third\r\n"}}},
      {"removed and added", {{3, "three", "third\r\n"}, {9, "nine", "new\r\n"}}},
      {"reversed", {base[2], base[1], base[0]}},
      {"an ID twice", {base[0], {2, "two", "second\r\n"}, {2, "again", "copy\r\n"}, base[2]}},
      {"nothing left", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectEditsBetween(base, c.after);
    // Run the other way as well, so that a case that removes pages also tests adding them.
    ExpectEditsBetween(c.after, base);
  }
  // Unchanged pages cost nothing but their place.
  EXPECT_TRUE(EditsBetween(Pointers(base), Pointers(base)).empty());
}

TEST(EditHistoryTest, EditsBetweenRandomPageListsAreExact) {
  // A fixed seed gives the same lists on each run, so a failure can be repeated.
  std::mt19937 random(7);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 200; ++round) {
    std::vector<CardData> before;
    std::vector<CardData> after;
    // Up to seven pages share five IDs and texts of at most two letters, so repeated IDs, equal
    // pages and empty lists come up often.
    for (int i = pick(8); i > 0; --i) before.push_back({pick(5), "t", std::string(pick(3), 'a')});
    for (int i = pick(8); i > 0; --i) after.push_back({pick(5), "t", std::string(pick(3), 'a')});
    ExpectEditsBetween(before, after);
  }
}

TEST(EditHistoryTest, AnEditThatDoesNotFitChangesNothing) {
  CardList list;
  Fill(list, {{1, "one", "abc"}, {2, "two", "def"}});
  const std::vector<Page> before = PagesOf(list);
  // In the first three lists the first edit fits and the second does not, so the list must come
  // out untouched even by the edit that fits. For example, "def" has "e" at offset 1, not the "x"
  // to be removed. The last two fail on position alone: 3 in a list of two pages, 9 in a title of
  // three letters.
  const std::vector<PageEdit> misfits[] = {
      {PageEdit::Text(0, 1, {0, "", "x"}), PageEdit::Text(1, 2, {1, "x", ""})},
      {PageEdit::Exchange(0, 1), PageEdit::Text(0, 1, {0, "a", ""})},  // page 1 moved
      {PageEdit::Remove(0, {1, "one", "abc"}), PageEdit::Remove(5, {2, "two", "def"})},
      {PageEdit::Insert(3, {4, "four", ""})},
      {PageEdit::Title(1, 2, {9, "", "x"})},
  };
  for (const auto& edits : misfits) {
    EXPECT_FALSE(ApplyEdits(list, edits));
    EXPECT_EQ(PagesOf(list), before);
  }
}

}  // namespace
}  // namespace qel
