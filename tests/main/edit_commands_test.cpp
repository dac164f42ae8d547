#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <utility>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "support/notebook_window.h"

namespace qel {
namespace {

using test::Control;
using test::MainWindowTest;
using test::State;

// A notebook of the pages "p0" and "p1", showing p0.
class EditCommands : public MainWindowTest {
 protected:
  TfrmMain& TwoPageWindow() { return ShowPages({"p0", "p1"}); }
};

// Whether the Edit menu, opened, offers 元に戻す and やり直し.
std::pair<bool, bool> UndoRedoOffered(TfrmMain& window) {
  emit Control<QMenu>(window, "mnuEdit")->aboutToShow();
  return {Control<QAction>(window, "mnuUndo")->isEnabled(),
          Control<QAction>(window, "mnuRedo")->isEnabled()};
}

using Offered = std::pair<bool, bool>;

// The history is the notebook's: typing on a page is undone after the page was left, from
// another page, which is then shown with the caret at the change.
TEST_F(EditCommands, TypingIsUndoneAndRedoneAcrossPages) {
  Open(WriteNotebook("two.qel", {{1, "t0", "p0"}, {2, "t1", "p1"}}));
  TfrmMain& w = Window();
  ByteMemo& memo = *Control<ByteMemo>(w, "MainMemo");
  EXPECT_EQ(UndoRedoOffered(w), Offered(false, false));
  memo.setFocus();
  QTest::keyClicks(&memo, "ab");
  EXPECT_EQ(UndoRedoOffered(w), Offered(true, false));
  Control<QPushButton>(w, "BtnForward")->click();
  Control<QPushButton>(w, "BtnBack")->click();
  Control<QPushButton>(w, "BtnForward")->click();
  EXPECT_EQ(UndoRedoOffered(w), Offered(true, false));

  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(State(w).CurrentIndex(), 0);
  EXPECT_EQ(memo.Text(), "p0");  // the two keys are one step
  EXPECT_EQ(memo.SelStart(), 0);
  EXPECT_EQ(w.Pages().Items(0).Text, "p0");
  EXPECT_EQ(UndoRedoOffered(w), Offered(false, true));
  // Return goes back to the page where Ctrl+Z was pressed.
  EXPECT_EQ(HistoryCount(), 4);

  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(memo.Text(), "abp0");
  EXPECT_EQ(memo.SelStart(), 2);
  EXPECT_EQ(UndoRedoOffered(w), Offered(true, false));
  QTest::keyClick(&memo, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(memo.Text(), "abp0");
  // Undone on the page shown, then redone with Ctrl+Y, without leaving it.
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(&memo, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(memo.Text(), "abp0");
  Control<QPushButton>(w, "BtnForward")->click();
  EXPECT_EQ(w.Pages().Items(0).Text, "abp0");
  EXPECT_TRUE(w.NotebookShown().Modified());

  // A new edit leaves nothing to redo; the pop-up's items follow the history as well.
  Control<QAction>(w, "mnuUndo")->trigger();
  EXPECT_EQ(UndoRedoOffered(w), Offered(false, true));
  QTest::keyClicks(&memo, "c");
  emit Control<QMenu>(w, "PopupMenuMemo")->aboutToShow();
  EXPECT_TRUE(Control<QAction>(w, "Undo1")->isEnabled());
  EXPECT_FALSE(Control<QAction>(w, "Redo1")->isEnabled());
  Control<QAction>(w, "Undo1")->trigger();
  EXPECT_EQ(memo.Text(), "p0");

  // Another notebook starts with nothing to undo.
  prompts.AnswerMessage(IdNo);
  ASSERT_EQ(w.AskSave(), IdNo);
  Open(WriteNotebook("other.qel", {{1, "", "other"}}));
  EXPECT_EQ(UndoRedoOffered(w), Offered(false, false));
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo.Text(), "other");
}

// The title field undoes its own typing while it has the focus; the edit it writes back is a
// step of the notebook's, before the text typed after it.
TEST_F(EditCommands, TheTitleFieldKeepsItsOwnUndoAndItsEditIsAStep) {
  Open(WriteNotebook("two.qel", {{1, "t0", "p0"}, {2, "t1", "p1"}}));
  TfrmMain& w = Window();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ByteLineEdit& title = *Control<ByteLineEdit>(w, "TitleEdit");
  ByteMemo& memo = *Control<ByteMemo>(w, "MainMemo");
  title.setFocus();
  title.end(false);
  QTest::keyClicks(&title, "x");
  QTest::keyClick(&title, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(title.Text(), "t0");
  EXPECT_EQ(memo.Text(), "p0");
  EXPECT_FALSE(w.NotebookShown().CanUndo());

  QTest::keyClicks(&title, "!");
  EXPECT_EQ(UndoRedoOffered(w), Offered(true, false));
  memo.setFocus();
  QTest::keyClicks(&memo, "q");
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo.Text(), "p0");
  EXPECT_EQ(title.Text(), "t0!");
  QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(title.Text(), "t0");
  EXPECT_EQ(w.Pages().Items(0).Title, "t0");
  QTest::keyClick(&memo, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(title.Text(), "t0!");
}

// Moving and deleting pages are steps too: the page comes back to its place with its ID and is
// shown.
TEST_F(EditCommands, APageMovedOrDeletedComesBack) {
  Open(WriteNotebook("three.qel", {{1, "", "p0"}, {2, "", "p1"}, {3, "", "p2"}}));
  TfrmMain& w = Window();
  w.MovePage(0, 2);
  EXPECT_EQ(ShownID(), 1);
  Control<QAction>(w, "mnuUndo")->trigger();
  EXPECT_EQ(w.Pages().Items(0).ID, 1);
  EXPECT_EQ(w.Pages().Items(2).ID, 3);
  EXPECT_EQ(State(w).CurrentIndex(), 0);

  ASSERT_TRUE(w.ShowPage(1, false));
  prompts.AnswerMessage(IdYes);
  w.mnuPageDelClick();
  ASSERT_EQ(w.Pages().Count(), 2);
  Control<QAction>(w, "mnuUndo")->trigger();
  ASSERT_EQ(w.Pages().Count(), 3);
  EXPECT_EQ(State(w).CurrentIndex(), 1);
  EXPECT_EQ(ShownID(), 2);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "p1");
  Control<QAction>(w, "mnuRedo")->trigger();
  EXPECT_EQ(w.Pages().Count(), 2);
  EXPECT_EQ(ShownID(), 3);
}

TEST_F(EditCommands, ActOnTheTextAreaWhileTheTitleHasTheFocus) {
  TfrmMain& w = TwoPageWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  Control<ByteLineEdit>(w, "TitleEdit")->setText("title");
  Control<ByteLineEdit>(w, "TitleEdit")->selectAll();
  Control<ByteLineEdit>(w, "TitleEdit")->setFocus();
  Control<ByteMemo>(w, "MainMemo")->SetText("hello world");
  Control<ByteMemo>(w, "MainMemo")->SetSelection(6, 5);

  Control<QAction>(w, "mnuCopy")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("world"));
  Control<QAction>(w, "mnuSelectAll")->trigger();
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->SelLength(), 11);
  Control<QAction>(w, "mnuCut")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello world"));
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "");
  Control<QAction>(w, "K3")->trigger();  // the pop-up's paste
  Control<QAction>(w, "mnuPaste")->trigger();
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "hello worldhello world");
  EXPECT_EQ(Control<ByteLineEdit>(w, "TitleEdit")->Text(), "title");
  EXPECT_EQ(QApplication::focusWidget(), Control<ByteLineEdit>(w, "TitleEdit"));

  // Cut and paste count as edits of the page.
  Control<QPushButton>(w, "BtnForward")->click();
  EXPECT_TRUE(w.NotebookShown().Modified());
  EXPECT_EQ(w.Pages().Items(0).Text, "hello worldhello world");
}

TEST_F(EditCommands, PasteRefusesWhatCp932CannotHold) {
  prompts.AnswerMessage(IdOk);
  TfrmMain& w = TwoPageWindow();
  QApplication::clipboard()->setText(QStringLiteral("a\U0001F600"));
  Control<QAction>(w, "mnuPaste")->trigger();
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "p0");
  EXPECT_FALSE(Control<ByteMemo>(w, "MainMemo")->Modified());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
}

TEST_F(EditCommands, WordWrapTwiceReturnsToNoWrapAndKeepsEdits) {
  TfrmMain& w = TwoPageWindow();
  QTest::keyClicks(Control<ByteMemo>(w, "MainMemo"), "edit ");
  for (const bool wrap : {true, false}) {
    SCOPED_TRACE(wrap);
    Control<QAction>(w, "mnuWordWrap")->trigger();
    EXPECT_EQ(Control<QAction>(w, "mnuWordWrap")->isChecked(), wrap);
    EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->WordWrap(), wrap);
    EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->lineWrapMode(),
              wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    EXPECT_EQ(
        Control<ByteMemo>(w, "MainMemo")->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff,
        wrap);
    EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "edit p0");
    EXPECT_TRUE(Control<ByteMemo>(w, "MainMemo")->Modified());
  }
  // Start-up switches it on by calling the handler itself.
  w.mnuWordWrapClick();
  EXPECT_TRUE(Control<QAction>(w, "mnuWordWrap")->isChecked());
  EXPECT_TRUE(Control<ByteMemo>(w, "MainMemo")->WordWrap());
  Control<QPushButton>(w, "BtnForward")->click();
  EXPECT_EQ(w.Pages().Items(0).Text, "edit p0");
}

}  // namespace
}  // namespace qel
