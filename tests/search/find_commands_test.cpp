/*
 * Tests finding and replacing as the main window carries them out: a helper opens a dialog and
 * fills it, a button is pressed, and the text area, the page shown and the return history are read
 * back. A search that runs out puts up a message through ScriptedPrompts, so tests queue the
 * answer before the press that leads to it. ExpectNotFound then checks the message and its sound,
 * which is Default for finding and Asterisk for replacing. Table tests take a new window for each
 * case, so that no selection, edit or history carries over.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "model/history_list.h"
#include "search/find_dialog.h"
#include "search/replace_dialog.h"
#include "support/accessible_names.h"
#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel {
namespace {

using test::Control;
using test::MainWindowTest;
using test::ScriptedPrompts;
using test::State;
using test::UnnamedControls;

// A selection in the text area, in CP932 bytes. A length of 0 is a plain caret.
struct Selection {
  int start;
  int length;
  bool operator==(const Selection&) const = default;
};

// GoogleTest finds this operator through the namespace of Selection and prints a failed comparison
// as "(4, 3)". Without it the message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Selection& s) {
  return out << "(" << s.start << ", " << s.length << ")";
}

// A case of a table gets a fresh window and prompts of its own.
class FindCommands : public MainWindowTest {
 protected:
  // The new window has to come first, so that the pages go into it and not into the one of the
  // case before.
  TfrmMain& FreshWindow(const std::vector<std::string>& cp932Texts, int current = 0) {
    NewWindow();
    return ShowPages(cp932Texts, current);
  }
};
class ReplaceCommands : public MainWindowTest {};

Selection SelectionOf(const TfrmMain& w) {
  return {Control<ByteMemo>(w, "MainMemo")->SelStart(),
          Control<ByteMemo>(w, "MainMemo")->SelLength()};
}

// The dialog is looked up by name after the menu call has opened it. Text, case and direction are
// then all set, so a search does not depend on what the dialog held when it opened.
TFindDialog& OpenFind(TfrmMain& w, const std::string& text, bool matchCase = false,
                      bool down = true) {
  w.mnuFindClick();
  TFindDialog& dialog = *Control<TFindDialog>(w, "FindDialog");
  dialog.SetFindText(text);
  dialog.MatchCaseBox->setChecked(matchCase);
  (down ? dialog.DownButton : dialog.UpButton)->setChecked(true);
  return dialog;
}

TReplaceDialog& OpenReplace(TfrmMain& w, const std::string& find, const std::string& by) {
  w.mnuReplaceClick();
  TReplaceDialog& dialog = *Control<TReplaceDialog>(w, "ReplaceDialog");
  // fromStdString reads UTF-8, so this helper suits ASCII texts only, unlike OpenFind, which
  // passes CP932 bytes on to the dialog.
  dialog.FindEdit->setText(QString::fromStdString(find));
  dialog.ReplaceEdit->setText(QString::fromStdString(by));
  return dialog;
}

// Expects exactly one message and one sound since the prompts were set up. The ASSERTs guard the
// indexing below them, but they leave only this function: the calling test goes on.
void ExpectNotFound(const ScriptedPrompts& prompts, Sound sound) {
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QEL_SJIS("検索文字列が見つかりません"));
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::Ok);
  ASSERT_EQ(prompts.sounds.size(), 1u);
  EXPECT_EQ(prompts.sounds[0], sound);
}

// The "not found" box is closed with Enter, as users do: the next Enter must search again, not
// break a line of the page.
TEST_F(FindCommands, AfterTheNotFoundBoxTheFocusIsBackInTheDialog) {
  TfrmMain& w = ShowPages({"abc"});
  TFindDialog& dialog = OpenFind(w, "zzz");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
  dialog.FindEdit->setFocus();
  // Without scripted prompts a real box opens, which is needed here because the test is about
  // where the focus goes when one closes.
  SetPrompts(nullptr);
  bool answered = false;
  // Queued before the key press, because that press does not return until the box is closed. The
  // timer fires inside the event loop of the box; if no box is up, answered stays false and the
  // test fails.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    answered = true;
    QTest::keyClick(box, Qt::Key_Return);
  });
  QTest::keyClick(dialog.FindEdit, Qt::Key_Return);
  SetPrompts(&prompts);
  EXPECT_TRUE(answered);
  // A window manager hands the activation on some time after the box has gone.
  QTest::qWait(300);
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.FindEdit->hasFocus(); }))
      << "the focus went to "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                      : std::string("nothing"));
  // The next Enter searches again.
  prompts.AnswerMessage(IdOk);
  // The key goes to whatever has the focus. In the text area it would add a line break, which the
  // checks on the text and on Modified would show.
  if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key_Return);
  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "abc");
  EXPECT_FALSE(Control<ByteMemo>(w, "MainMemo")->Modified());
}

TEST_F(FindCommands, EveryControlOfTheDialogsHasAName) {
  TfrmMain& w = Window();
  EXPECT_EQ(UnnamedControls(OpenFind(w, "a")), std::vector<std::string>());
  EXPECT_EQ(UnnamedControls(OpenReplace(w, "a", "b")), std::vector<std::string>());
}

TEST_F(FindCommands, SelectedHitIsPassedOverInBothDirections) {
  TfrmMain& w = ShowPages({"abc abc abc"});
  TFindDialog& dialog = OpenFind(w, "abc");
  // The hits lie at 0, 4 and 8. Downward the search goes on after the selection and upward before
  // it; starting on the selected hit itself, it would find the same one again at each press.
  Control<ByteMemo>(w, "MainMemo")->SetSelection(0, 3);
  dialog.FindNextButton->click();
  EXPECT_EQ(SelectionOf(w), (Selection{4, 3}));
  dialog.FindNextButton->click();
  EXPECT_EQ(SelectionOf(w), (Selection{8, 3}));
  dialog.UpButton->setChecked(true);
  dialog.FindNextButton->click();
  EXPECT_EQ(SelectionOf(w), (Selection{4, 3}));
  dialog.FindNextButton->click();
  EXPECT_EQ(SelectionOf(w), (Selection{0, 3}));
  EXPECT_TRUE(prompts.messages.empty());
}

// One search from the caret at 0 (down) or at the end (up) on a single page.
struct PageCase {
  const char* name;
  std::string text;
  std::string pattern;
  bool matchCase;
  bool down;
  int hit;  // -1: the message
};

TEST_F(FindCommands, MatchesOnThePageShown) {
  const std::string a = QEL_SJIS("亜");   // 0x88 0x9F
  const std::string ka = QEL_SJIS("ア");  // 0x83 0x41
  const std::string di = QEL_SJIS("ヂ");  // 0x83 0x61
  // Double-byte characters must be compared whole. The second byte of 院 is 0x40, the same as "@".
  // The second byte of 亜 could itself begin a character, yet the A after it has to be found at 2.
  // ア and ヂ differ only as "A" and "a" do in their second byte, so folding case byte by byte would
  // take one for the other.
  const PageCase cases[] = {
      {"lower finds capitals", "xx WORD", "word", false, true, 3},
      {"lower finds mixed case", "xx WoRd", "word", false, true, 3},
      {"match case skips capitals", "WORD Word word", "word", true, true, 10},
      {"match case, capitals only", "WORD", "word", true, true, -1},
      {"match case upward", "word Word", "word", true, false, 0},
      {"byte inside a double-byte character", QEL_SJIS("院"), "@", false, true, -1},
      {"byte inside a double-byte character upward", QEL_SJIS("院"), "@", false, false, -1},
      {"after a trail byte with a lead value", a + "A", "A", true, true, 2},
      {"after a trail byte with a lead value, folded", a + "a", "A", false, true, 2},
      {"after a trail byte with a lead value upward", a + "A", "a", false, false, 2},
      {"ア is not ヂ", di + ka, ka, false, true, 2},
      {"ヂ is not ア upward", ka + "x", di, false, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompts casePrompts;
    if (c.hit < 0) casePrompts.AnswerMessage(IdOk);
    TfrmMain& w = FreshWindow({c.text});
    // An upward search needs text above the caret, so it starts from the end of the page.
    if (!c.down) Control<ByteMemo>(w, "MainMemo")->SetSelection(static_cast<int>(c.text.size()), 0);
    OpenFind(w, c.pattern, c.matchCase, c.down).FindNextButton->click();
    if (c.hit < 0) {
      ExpectNotFound(casePrompts, Sound::Default);
    } else {
      EXPECT_EQ(SelectionOf(w), (Selection{c.hit, static_cast<int>(c.pattern.size())}));
    }
  }
}

TEST_F(FindCommands, HitOnUnsavedEditOfThePageShown) {
  TfrmMain& w = ShowPages({"stored", "later needle"});
  Control<ByteMemo>(w, "MainMemo")->SetSelection(6, 0);
  QTest::keyClicks(Control<ByteMemo>(w, "MainMemo"), " needle");
  // With the caret back at the start, the typed word at 7 comes before the one on the next page. A
  // search of the stored text would miss it and move to page 1.
  Control<ByteMemo>(w, "MainMemo")->SetSelection(0, 0);
  OpenFind(w, "needle").FindNextButton->click();
  EXPECT_EQ(State(w).CurrentIndex(), 0);
  EXPECT_EQ(SelectionOf(w), (Selection{7, 6}));
  EXPECT_EQ(w.Pages().Items(0).Text, "stored");  // still only in the text area
}

TEST_F(FindCommands, HitOnAnotherPageIsShownAndRecordedForReturn) {
  TfrmMain& w = ShowPages({"first", "second", "third NEEDLE", "fourth needle"});
  QTest::keyClicks(Control<ByteMemo>(w, "MainMemo"), "edited ");
  TFindDialog& dialog = OpenFind(w, "needle");
  // The offscreen platform does not move the activation from an active main window to a dialog
  // by itself, as a window manager does.
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.FindEdit->setFocus();
  dialog.FindNextButton->click();
  EXPECT_EQ(State(w).CurrentIndex(), 2);
  EXPECT_EQ(SelectionOf(w), (Selection{6, 6}));
  // Leaving the page wrote the typed text back into the notebook.
  EXPECT_EQ(w.Pages().Items(0).Text, "edited first");
  EXPECT_EQ(State(w).ReturnHistory().Count(), 1);
  // The focus stays in the dialog, so the next step goes on from it.
  EXPECT_EQ(QApplication::focusWidget(), dialog.FindEdit);
  dialog.FindNextButton->click();
  EXPECT_EQ(State(w).CurrentIndex(), 3);
  EXPECT_EQ(SelectionOf(w), (Selection{7, 6}));
  // Two steps back lead from page 3 to 2 and then to 0. Page 1 was searched but not shown, so it
  // is not among the stops.
  w.BtnReturnClick();
  EXPECT_EQ(State(w).CurrentIndex(), 2);
  w.BtnReturnClick();
  EXPECT_EQ(State(w).CurrentIndex(), 0);
}

TEST_F(FindCommands, UpwardSearchGoesBackFromTheEndOfEarlierPages) {
  TfrmMain& w = ShowPages({"x hit hit", "none", "here"}, 2);
  // The search starts at the top of page 2, passes page 1 and enters page 0 from its end. It
  // therefore meets the hit at 6 before the one at 2.
  OpenFind(w, "hit", false, false).FindNextButton->click();
  EXPECT_EQ(State(w).CurrentIndex(), 0);
  EXPECT_EQ(SelectionOf(w), (Selection{6, 3}));
}

TEST_F(FindCommands, NoWrapAtTheLastOrFirstPage) {
  for (const bool down : {true, false}) {
    SCOPED_TRACE(down ? "down from the last page" : "up from the first page");
    ScriptedPrompts casePrompts;
    casePrompts.AnswerMessage(IdOk);
    TfrmMain& w = FreshWindow({"a hit", "hit", "hit a"}, down ? 2 : 0);
    // Offset 5 is the end of "hit a". In either direction the pages hold hits that only a search
    // wrapping round would reach.
    Control<ByteMemo>(w, "MainMemo")->SetSelection(down ? 5 : 0, 0);
    OpenFind(w, "hit", false, down).FindNextButton->click();
    ExpectNotFound(casePrompts, Sound::Default);
    EXPECT_EQ(State(w).CurrentIndex(), down ? 2 : 0);
    EXPECT_EQ(SelectionOf(w), (Selection{down ? 5 : 0, 0}));
    EXPECT_EQ(State(w).ReturnHistory().Count(), 0);
  }
}

TEST_F(FindCommands, FindTakesTheSelectionAndReplaceDoesNot) {
  TfrmMain& w = ShowPages({"one two"});
  Control<ByteMemo>(w, "MainMemo")->SetSelection(4, 3);
  w.BtnFindClick();
  EXPECT_TRUE(Control<TFindDialog>(w, "FindDialog")->isVisible());
  EXPECT_EQ(Control<TFindDialog>(w, "FindDialog")->FindText(), "two");
  w.mnuReplaceClick();
  EXPECT_TRUE(Control<TReplaceDialog>(w, "ReplaceDialog")->isVisible());
  EXPECT_EQ(Control<TReplaceDialog>(w, "ReplaceDialog")->FindText(), "");
  // Both stay open together, each with its own text.
  EXPECT_TRUE(Control<TFindDialog>(w, "FindDialog")->isVisible());
  // With nothing selected, the find text of the last time stays.
  Control<ByteMemo>(w, "MainMemo")->SetSelection(0, 0);
  w.BtnFindClick();
  EXPECT_EQ(Control<TFindDialog>(w, "FindDialog")->FindText(), "two");
}

TEST_F(FindCommands, FindTextHoldsAtMost255Bytes) {
  std::string kanji;
  // 130 characters of two bytes make 260, over the limit of 255. As 255 is odd, the cut falls at
  // 254.
  for (int i = 0; i < 130; ++i) kanji += QEL_SJIS("漢");
  TfrmMain& w = ShowPages({std::string(300, 'a') + kanji});
  Control<ByteMemo>(w, "MainMemo")->SetSelection(0, 300);
  w.BtnFindClick();
  EXPECT_EQ(Control<TFindDialog>(w, "FindDialog")->FindText(), std::string(255, 'a'));
  // Cut after a whole character: 127 double-byte characters and no stray lead byte.
  Control<ByteMemo>(w, "MainMemo")->SetSelection(300, 260);
  w.BtnFindClick();
  EXPECT_EQ(Control<TFindDialog>(w, "FindDialog")->FindText().size(), 254u);
  QLineEdit* field = Control<TFindDialog>(w, "FindDialog")->FindEdit;
  field->setText(QString(254, QChar('b')));
  field->setCursorPosition(254);
  QTest::keyClicks(field, "cd");
  EXPECT_EQ(field->text(), QString(254, QChar('b')) + "c");
  // The kanji is sent as the text of a key event, since keyClicks is made for plain Latin keys.
  // The field already holds 255 bytes, so nothing is added.
  QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QStringLiteral("漢"), Qt::NoModifier);
  EXPECT_EQ(field->text().size(), 255);
}

TEST_F(FindCommands, FindNextRepeatsTheFindDialogAfterItIsClosed) {
  TfrmMain& w = ShowPages({"abc ABC abc"});
  TFindDialog& dialog = OpenFind(w, "abc", true);
  dialog.FindNextButton->click();
  dialog.CancelButton->click();
  EXPECT_FALSE(dialog.isVisible());
  // The step goes from 0 to 8 and passes the capitals at 4, so the match case setting outlives the
  // closing of the dialog as well as the text does.
  Control<QAction>(w, "mnuFindNext")->trigger();
  EXPECT_EQ(SelectionOf(w), (Selection{8, 3}));
}

TEST_F(FindCommands, FindNextBeforeAnyFindGivesTheMessage) {
  prompts.AnswerMessage(IdOk);
  TfrmMain& w = ShowPages({"text"});
  Control<QAction>(w, "mnuFindNext")->trigger();
  ExpectNotFound(prompts, Sound::Default);
}

TEST_F(ReplaceCommands, ReplaceReplacesOnlyAHitAndFindsOtherwise) {
  struct Case {
    const char* name;
    Selection before;
    bool matchCase;
    std::string text;     // after the press
    Selection selection;  // after the press
  };
  // The hits are at 3 and 7. Replacing the first by R shortens the text by two bytes, so the next
  // hit is selected at 5. Replacing the second leaves the caret behind the R, at 8. When the
  // selection is not a hit, the press only searches and the text stays as it was.
  const Case cases[] = {
      {"caret: selects the next hit", {1, 0}, false, "xx abc ABC", {3, 3}},
      {"other text selected: selects the next hit", {0, 2}, false, "xx abc ABC", {3, 3}},
      {"hit selected: replaced, next selected", {3, 3}, false, "xx R ABC", {5, 3}},
      {"hit in other case, case folded", {7, 3}, false, "xx abc R", {8, 0}},
      {"other case with match case is no hit", {7, 3}, true, "xx abc ABC", {7, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompts casePrompts;
    // Cases that start at 7 have no hit after the selection, so these presses end in the message.
    const bool last = c.before.start == 7;
    if (last) casePrompts.AnswerMessage(IdOk);
    NewWindow();
    TfrmMain& w = ShowPages({"xx abc ABC"});
    Control<ByteMemo>(w, "MainMemo")->SetSelection(c.before.start, c.before.length);
    TReplaceDialog& dialog = OpenReplace(w, "abc", "R");
    dialog.MatchCaseBox->setChecked(c.matchCase);
    dialog.ReplaceButton->click();
    EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), c.text);
    EXPECT_EQ(SelectionOf(w), c.selection);
    EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Modified(), c.text != "xx abc ABC");
    if (last) ExpectNotFound(casePrompts, Sound::Asterisk);
  }
}

TEST_F(ReplaceCommands, FirstPressSelectsAndSecondReplaces) {
  TfrmMain& w = ShowPages({"a-A", "next a"});
  TReplaceDialog& dialog = OpenReplace(w, "a", "bb");
  dialog.ReplaceButton->click();
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "a-A");
  EXPECT_EQ(SelectionOf(w), (Selection{0, 1}));
  // The search goes on behind the inserted text: "bb-A" has its next hit at 3.
  dialog.ReplaceButton->click();
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "bb-A");
  EXPECT_EQ(SelectionOf(w), (Selection{3, 1}));
  dialog.ReplaceButton->click();
  // The replace dialog searches down only, into the next page, which keeps the edits.
  EXPECT_EQ(State(w).CurrentIndex(), 1);
  EXPECT_EQ(w.Pages().Items(0).Text, "bb-bb");
  EXPECT_EQ(SelectionOf(w), (Selection{5, 1}));
}

TEST_F(ReplaceCommands, ReplaceAllFromTheSelectionToTheLastPage) {
  prompts.AnswerMessage(IdOk);
  // As read from the file: no page is Unsaved.
  Open(WriteNotebook("replace.qel", {{1, "", "a before"},
                                     {2, "", "a0 a1"},
                                     {3, "", "none"},
                                     {4, "", "A2 a3"},
                                     {5, "", "nothing"}}));
  TfrmMain& w = Window();
  ASSERT_TRUE(w.ShowPage(1, false));
  // Offset 5 is the end of "a0 a1", so the page becomes "a0 a1 a4" in the text area.
  Control<ByteMemo>(w, "MainMemo")->SetSelection(5, 0);
  Type(" a4");  // not yet written back
  Control<ByteMemo>(w, "MainMemo")->SetSelection(1, 2);
  OpenReplace(w, "a", "bb").ReplaceAllButton->click();
  EXPECT_EQ(w.Pages().Items(0).Text, "a before");
  // The a at 0 lies before the selection and stays. Two replacements here and two on page 3 make
  // the four of the message, and the typed a4 is among them.
  EXPECT_EQ(w.Pages().Items(1).Text, "a0 bb1 bb4");
  EXPECT_EQ(w.Pages().Items(2).Text, "none");
  EXPECT_EQ(w.Pages().Items(3).Text, "bb2 bb3");
  EXPECT_TRUE(w.NotebookShown().Modified());
  // The pages changed reach the recovery journal; the others stay as they were read.
  EXPECT_FALSE(w.Pages().Items(2).Unsaved);
  EXPECT_TRUE(w.Pages().Items(3).Unsaved);
  // The last page changed is shown, and Return comes back.
  EXPECT_EQ(State(w).CurrentIndex(), 3);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "bb2 bb3");
  EXPECT_FALSE(Control<ByteMemo>(w, "MainMemo")->Modified());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, QEL_SJIS("4 個の文字列を置換しました"));
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::Ok);
  w.BtnReturnClick();
  EXPECT_EQ(State(w).CurrentIndex(), 1);
  // Return brings back the start of the selection as a caret, without its length.
  EXPECT_EQ(SelectionOf(w), (Selection{1, 0}));
}

// However many pages it changed, one Ctrl+Z takes it back and one Ctrl+Y makes it again.
TEST_F(ReplaceCommands, ReplaceAllIsUndoneAndRedoneAsOne) {
  prompts.AnswerMessage(IdOk);
  const std::vector<test::PageSpec> pages = {
      {1, "", "a0"}, {2, "", "a1 a"}, {3, "", "none"}, {4, "", "A2"}, {5, "", "xa3"}};
  Open(WriteNotebook("replace.qel", pages));
  TfrmMain& w = Window();
  ByteMemo& memo = *Control<ByteMemo>(w, "MainMemo");
  OpenReplace(w, "a", "bb").ReplaceAllButton->click();
  ASSERT_EQ(State(w).CurrentIndex(), 4);
  ASSERT_EQ(w.Pages().Items(1).Text, "bb1 bb");

  // The shortcuts below are sent to the text area, so it gets the focus first.
  memo.setFocus();
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.Pages().Items(i).Text, pages[i].text) << i;
  // The first page it changed is shown, as it was.
  EXPECT_EQ(State(w).CurrentIndex(), 0);
  EXPECT_EQ(memo.Text(), "a0");
  // A single undo has used up the whole history, though four pages were changed.
  EXPECT_FALSE(w.NotebookShown().CanUndo());

  QTest::keyClick(&memo, Qt::Key_Y, Qt::ControlModifier);
  const char* const replaced[] = {"bb0", "bb1 bb", "none", "bb2", "xbb3"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.Pages().Items(i).Text, replaced[i]) << i;
  EXPECT_EQ(State(w).CurrentIndex(), 4);
  EXPECT_EQ(memo.Text(), "xbb3");
  // The caret stands behind the last replacement: in "xbb3" the bb covers bytes 1 and 2.
  EXPECT_EQ(memo.SelStart(), 3);
  // The one message is from the replacing itself; undo and redo showed none.
  EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(ReplaceCommands, ReplaceAllWithMatchCaseAndWithoutAnyHit) {
  {
    prompts.AnswerMessage(IdOk);
    TfrmMain& w = ShowPages({"Word word", "WORD"});
    TReplaceDialog& dialog = OpenReplace(w, "word", "x");
    dialog.MatchCaseBox->setChecked(true);
    dialog.ReplaceAllButton->click();
    EXPECT_EQ(w.Pages().Items(0).Text, "Word x");
    EXPECT_EQ(w.Pages().Items(1).Text, "WORD");
    EXPECT_EQ(State(w).CurrentIndex(), 0);
    // The place where the replacing started is recorded even though the page shown is the same.
    // Without a hit, as in the second half, nothing is recorded.
    EXPECT_EQ(State(w).ReturnHistory().Count(), 1);
  }
  // The second half needs prompts of its own, since the first has already left a message in the
  // shared ones and ExpectNotFound wants exactly one.
  ScriptedPrompts casePrompts;
  casePrompts.AnswerMessage(IdOk);
  TfrmMain& w = NewWindow();
  ShowPages({"hit here", "none"});
  Control<ByteMemo>(w, "MainMemo")->SetSelection(1, 0);  // the hit before the caret is not replaced
  OpenReplace(w, "hit", "x").ReplaceAllButton->click();
  ExpectNotFound(casePrompts, Sound::Asterisk);
  EXPECT_EQ(w.Pages().Items(0).Text, "hit here");
  EXPECT_FALSE(w.NotebookShown().Modified());
  EXPECT_EQ(State(w).ReturnHistory().Count(), 0);
  EXPECT_EQ(SelectionOf(w), (Selection{1, 0}));
}

TEST_F(ReplaceCommands, NoFurtherHitSoundsTheAsterisk) {
  prompts.AnswerMessage(IdOk);
  TfrmMain& w = ShowPages({"abc"});
  Control<ByteMemo>(w, "MainMemo")->SetSelection(0, 3);
  // One press both replaces the selected hit and searches on. The replacement stands even though
  // that search finds nothing and gives the message.
  OpenReplace(w, "abc", "x").ReplaceButton->click();
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "x");
  ExpectNotFound(prompts, Sound::Asterisk);
}

}  // namespace
}  // namespace qel
