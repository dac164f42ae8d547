/*
 * Tests how the main window moves between pages and notebooks and how the return history leads
 * back. A jump or a button stores the edits of the page shown and records the place left as caret,
 * page ID and file name; Return takes the newest entry off and goes there. The tests start in
 * a.qel, and leaving a modified notebook for another one brings up the save question, whose answer
 * has to be queued beforehand.
 */
#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

// The IDs skip 3, so position and ID differ: page 4 stands at position 2.
const std::vector<PageSpec> kA = {
    {1, "Contents", "0123456789\r\n"}, {2, "Two", "abcdefghij\r\n"}, {4, "Four", "ABCDEFGHIJ\r\n"}};
// These IDs do not occur in kA, so the ID shown also tells which notebook is open.
const std::vector<PageSpec> kB = {{7, "Seven", "seven\r\n"}, {8, "Eight", "eight\r\n"}};

std::string SaveQuestion() {
  return QEL_SJIS("ファイルが変更されています") + "\r\n" + QEL_SJIS("保存しますか?");
}

class JumpCommandsTest : public NotebookWindowTest {
 protected:
  void SetUp() override {
    NotebookWindowTest::SetUp();
    a = WriteNotebook("a.qel", kA);
    b = WriteNotebook("b.qel", kB);
    Open(a);
  }

  // A length of 0 is part of the check: Return brings back the caret, not a selection made before.
  void ExpectPlace(int32_t id, int caret) {
    EXPECT_EQ(ShownID(), id);
    EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->SelStart(), caret);
    EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->SelLength(), 0);
  }

  std::string a;
  std::string b;
};

TEST_F(JumpCommandsTest, ChainOfJumpsThenReturnsRestoreTheCarets) {
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(3, 2);
  ASSERT_TRUE(form->JumpToPage("", 2, true));
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(5, 0);
  ASSERT_TRUE(form->JumpToPage("", 4, true));
  ExpectPlace(4, 0);
  EXPECT_EQ(HistoryCount(), 2);

  Control<ByteLineEdit>(*form, "TitleEdit")->setFocus();
  form->BtnReturnClick();
  ExpectPlace(2, 5);
  EXPECT_TRUE(Control<ByteMemo>(*form, "MainMemo")->hasFocus());
  form->BtnReturnClick();
  ExpectPlace(1, 3);
  EXPECT_EQ(HistoryCount(), 0);

  // With the history empty Return does nothing at all, so the focus stays in the title.
  Control<ByteLineEdit>(*form, "TitleEdit")->setFocus();
  form->BtnReturnClick();
  ExpectPlace(1, 3);
  EXPECT_TRUE(Control<ByteLineEdit>(*form, "TitleEdit")->hasFocus());
}

TEST_F(JumpCommandsTest, JumpIntoAnotherNotebookAndReturnWithThePrompt) {
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(4, 0);
  ASSERT_TRUE(form->JumpToPage(b, 8, true));
  EXPECT_EQ(Caption(), "QEL -[" + b + "]");
  EXPECT_EQ(ShownID(), 8);
  EXPECT_TRUE(prompts.messages.empty());

  Type("x");
  prompts.AnswerMessage(IdCancel);
  // Cancel stops the jump, and no entry is left for it: the count of 1 is from the first jump.
  EXPECT_FALSE(form->JumpToPage(a, 2, true));
  EXPECT_EQ(Caption(), "QEL -[" + b + "]*");
  EXPECT_EQ(ShownID(), 8);
  EXPECT_EQ(HistoryCount(), 1);

  prompts.AnswerMessage(IdNo);
  form->BtnReturnClick();
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[1].text, SaveQuestion());
  EXPECT_EQ(Caption(), "QEL -[" + a + "]");
  ExpectPlace(1, 4);
  EXPECT_EQ(HistoryCount(), 0);
}

TEST_F(JumpCommandsTest, ContentsThreeTimesNeedsThreeReturns) {
  for (int caret : {1, 2, 3}) {
    Control<ByteMemo>(*form, "MainMemo")->SetSelection(caret, 0);
    // Page 1 is already shown, yet each click records the caret it leaves, so 1, 2, 3 come back as
    // 3, 2, 1.
    form->BtnIndexClick();
    ExpectPlace(1, 0);
  }
  EXPECT_EQ(HistoryCount(), 3);
  for (int caret : {3, 2, 1}) {
    form->BtnReturnClick();
    ExpectPlace(1, caret);
  }
  EXPECT_EQ(HistoryCount(), 0);
}

TEST_F(JumpCommandsTest, ReturnToADeletedPageDropsTheEntry) {
  form->BtnForwardClick();
  form->BtnForwardClick();
  ASSERT_EQ(HistoryCount(), 2);
  // Removed straight from the notebook, page 2 stays in the history. Page 4 moves from position 2
  // to 1, hence the next line.
  State(*form).Notebook().RemovePage(1);
  ASSERT_TRUE(form->ShowPage(1, false));
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(6, 0);

  // The entry for page 2 is used up without a move, so a second Return reaches page 1.
  form->BtnReturnClick();
  ExpectPlace(4, 6);
  EXPECT_EQ(HistoryCount(), 1);
  form->BtnReturnClick();
  ExpectPlace(1, 0);
}

TEST_F(JumpCommandsTest, MissingPageIdStaysOrShowsTheFirstPageOfTheNewNotebook) {
  Type("x");
  // The jump fails, but the typed x has been stored in the page all the same.
  EXPECT_FALSE(form->JumpToPage("", 99, true));
  EXPECT_EQ(ShownID(), 1);
  EXPECT_EQ(State(*form).CardList().Items(0).Text, "x0123456789\r\n");
  EXPECT_TRUE(State(*form).Notebook().Modified());

  prompts.AnswerMessage(IdNo);
  // Here b is opened although it has no page 99, so the result is false while the notebook has
  // changed, and its first page is shown without a history entry.
  EXPECT_FALSE(form->JumpToPage(b, 99, true));
  EXPECT_EQ(Caption(), "QEL -[" + b + "]");
  EXPECT_EQ(ShownID(), 7);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "seven\r\n");
  EXPECT_EQ(HistoryCount(), 0);
}

TEST_F(JumpCommandsTest, NotebookWithoutPagesShowsItsOneEmptyPage) {
  const std::string empty = WriteNotebook("empty.qel", {});
  EXPECT_FALSE(form->JumpToPage(empty, 2, true));
  EXPECT_EQ(Caption(), "QEL -[" + empty + "]");
  EXPECT_EQ(State(*form).CardList().Count(), 1);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text(), "");
  EXPECT_EQ(Control<ByteLineEdit>(*form, "TitleEdit")->Text(), "");
}

TEST_F(JumpCommandsTest, MissingNotebookLeavesTheOpenOne) {
  const std::string missing = dir.File("missing.qel");
  prompts.AnswerMessage(IdOk);
  EXPECT_FALSE(form->JumpToPage(missing, 1, true));
  EXPECT_EQ(prompts.messages.back().text, QEL_SJIS("ファイルを開けません") + "\r\n" + missing);
  EXPECT_EQ(Caption(), "QEL -[" + a + "]");
  EXPECT_EQ(HistoryCount(), 0);
}

TEST_F(JumpCommandsTest, OpenNotebookInOtherCaseNeverPrompts) {
  // The edit would bring up the save question if A.QEL were taken for another notebook.
  Type("x");
  ASSERT_TRUE(form->JumpToPage(dir.File("A.QEL"), 2, true));
  EXPECT_EQ(State(*form).Notebook().FileName(), a);
  EXPECT_TRUE(prompts.messages.empty());
}

// ア is 0x83 0x41 and ヂ 0x83 0x61: only their trail bytes differ, by the case bit of a letter.
TEST_F(JumpCommandsTest, DoubleByteCharactersAreNeverCaseFolded) {
  const std::string katakanaA = WriteNotebook(QEL_SJIS("ア.QEL"), kA);
  const std::string katakanaDi = WriteNotebook(QEL_SJIS("ヂ.qel"), kB);
  Open(katakanaA);
  Type("x");
  prompts.AnswerMessage(IdNo);
  ASSERT_TRUE(form->JumpToPage(katakanaDi, 8, true));
  // One question shows that the two names were taken for different notebooks.
  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(Caption(), "QEL -[" + katakanaDi + "]");
}

TEST_F(JumpCommandsTest, PlainMovesAtTheEndsOnlyStoreAndFocus) {
  Open(WriteNotebook("one.qel", {{1, "Only", "only\r\n"}}));
  Type("x");
  Control<ByteLineEdit>(*form, "TitleEdit")->setFocus();
  form->BtnForwardClick();
  EXPECT_EQ(State(*form).CardList().Items(0).Text, "xonly\r\n");
  EXPECT_TRUE(State(*form).Notebook().Modified());
  EXPECT_TRUE(Control<ByteMemo>(*form, "MainMemo")->hasFocus());
  Control<ByteLineEdit>(*form, "TitleEdit")->setFocus();
  form->BtnBackClick();
  EXPECT_TRUE(Control<ByteMemo>(*form, "MainMemo")->hasFocus());
  EXPECT_EQ(HistoryCount(), 0);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->SelStart(), 1);
}

TEST_F(JumpCommandsTest, NextAndPreviousRecordThePlaceLeft) {
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(7, 0);
  form->BtnForwardClick();
  form->BtnForwardClick();
  // The way is 1, 2, 4, 2, so the history holds page 1 at caret 7, then pages 2 and 4 at caret 0.
  form->BtnBackClick();
  EXPECT_EQ(ShownID(), 2);
  EXPECT_EQ(HistoryCount(), 3);
  form->BtnReturnClick();
  ExpectPlace(4, 0);
  form->BtnReturnClick();
  form->BtnReturnClick();
  ExpectPlace(1, 7);
}

TEST_F(JumpCommandsTest, ReturnClampsTheCaretAndTakesAnUntitledPlaceInTheOpenNotebook) {
  // The caret lies far past the 12 bytes of page 2 and is brought back to the end of the text.
  State(*form).ReturnHistory().Push(1000, 2, a);
  form->BtnReturnClick();
  ExpectPlace(2, static_cast<int>(Control<ByteMemo>(*form, "MainMemo")->Text().size()));

  State(*form).ReturnHistory().Push(3, 4, "");
  form->BtnReturnClick();
  ExpectPlace(4, 3);
  EXPECT_EQ(State(*form).Notebook().FileName(), a);
}

// Saved at the prompt of a jump out of it, an untitled notebook is left under its new name, and
// the places recorded in it before take that name.
TEST_F(JumpCommandsTest, ReturnComesBackToAnUntitledNotebookSavedOnTheWayOut) {
  form->mnuNewClick();
  const int32_t id = ShownID();
  Type("new page");
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(2, 0);
  // Even in a one-page notebook this records the place: caret 2 here, and caret 5 when the jump
  // leaves.
  form->BtnIndexClick();
  Control<ByteMemo>(*form, "MainMemo")->SetSelection(5, 0);
  const std::string c = dir.File("c.qel");
  // The two answers are used one after the other: Yes to the save question, then the name for the
  // file.
  prompts.AnswerMessage(IdYes);
  prompts.AnswerSave(c);
  ASSERT_TRUE(form->JumpToPage(b, 8, true));
  ASSERT_EQ(HistoryCount(), 2);
  EXPECT_EQ(State(*form).ReturnHistory().Items(0).FileName, c);
  EXPECT_EQ(State(*form).ReturnHistory().Items(1).FileName, c);

  form->BtnReturnClick();
  EXPECT_EQ(Caption(), "QEL -[" + c + "]");
  ExpectPlace(id, 5);
  form->BtnReturnClick();
  ExpectPlace(id, 2);
  EXPECT_EQ(Control<ByteMemo>(*form, "MainMemo")->Text().rfind("new page", 0), 0u);
}

// Replaced without a save, an untitled notebook takes its places along: with their empty file
// name they would lead into the notebook open then.
TEST_F(JumpCommandsTest, AnUntitledNotebookReplacedWithoutSavingTakesItsPlacesAlong) {
  form->BtnForwardClick();  // a place in a, which stays
  form->mnuNewClick();
  Type("x");
  form->BtnIndexClick();
  ASSERT_EQ(HistoryCount(), 2);
  prompts.AnswerMessage(IdNo);
  ASSERT_TRUE(form->JumpToPage(b, 8, true));
  // Neither the place from the click nor the one the jump left is kept, as both lay in the dropped
  // notebook.
  ASSERT_EQ(HistoryCount(), 1);
  EXPECT_EQ(State(*form).ReturnHistory().Items(0).FileName, a);

  // Opening a file and starting another new notebook have to drop the places in the same way.
  form->mnuNewClick();
  form->BtnIndexClick();
  prompts.AnswerOpen(b);
  form->mnuOpenClick();
  EXPECT_EQ(HistoryCount(), 1);

  form->mnuNewClick();
  form->BtnIndexClick();
  form->mnuNewClick();
  EXPECT_EQ(HistoryCount(), 1);
  form->BtnReturnClick();
  EXPECT_EQ(Caption(), "QEL -[" + a + "]");
  ExpectPlace(1, 0);
}

}  // namespace
}  // namespace qel::test
