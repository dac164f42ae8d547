#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <memory>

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

bool UndoShownEnabled(TfrmMain& window) {
  emit Control<QMenu>(window, "mnuEdit")->aboutToShow();
  return Control<QAction>(window, "mnuUndo")->isEnabled();
}

// Undo is not the text area's: neither its keys nor the items undo an edit by themselves.
TEST_F(EditCommands, TheTextAreaUndoesNothingByItself) {
  TfrmMain& w = TwoPageWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ByteMemo* memo = Control<ByteMemo>(w, "MainMemo");
  memo->setFocus();
  QTest::keyClicks(memo, "x");
  QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo->Text(), "xp0");
  EXPECT_FALSE(UndoShownEnabled(w));
  // The pop-up item is never disabled.
  EXPECT_TRUE(Control<QAction>(w, "Undo1")->isEnabled());
  Control<QAction>(w, "Undo1")->trigger();
  EXPECT_EQ(memo->Text(), "xp0");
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
