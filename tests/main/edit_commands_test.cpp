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

using test::MainWindowTest;

// A notebook of the pages "p0" and "p1", showing p0.
class EditCommands : public MainWindowTest {
 protected:
  TfrmMain& TwoPageWindow() { return ShowPages({"p0", "p1"}); }
};

bool UndoShownEnabled(TfrmMain& window) {
  emit window.mnuEdit->aboutToShow();
  return window.mnuUndo->isEnabled();
}

TEST_F(EditCommands, UndoItemFollowsTheTextAreaAroundAPageChange) {
  TfrmMain& w = TwoPageWindow();
  QTest::keyClicks(w.MainMemo, "x");
  EXPECT_TRUE(UndoShownEnabled(w));
  w.BtnForward->click();
  EXPECT_FALSE(UndoShownEnabled(w));
  // The pop-up item is never disabled; with nothing to undo it does nothing.
  EXPECT_TRUE(w.Undo1->isEnabled());
  w.Undo1->trigger();
  EXPECT_EQ(w.MainMemo->Text(), "p1");
  QTest::keyClicks(w.MainMemo, "y");
  EXPECT_TRUE(UndoShownEnabled(w));
  w.mnuUndo->trigger();
  EXPECT_EQ(w.MainMemo->Text(), "p1");
}

TEST_F(EditCommands, ActOnTheTextAreaWhileTheTitleHasTheFocus) {
  TfrmMain& w = TwoPageWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.TitleEdit->setText("title");
  w.TitleEdit->selectAll();
  w.TitleEdit->setFocus();
  w.MainMemo->SetText("hello world");
  w.MainMemo->SetSelection(6, 5);

  w.mnuCopy->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("world"));
  w.mnuSelectAll->trigger();
  EXPECT_EQ(w.MainMemo->SelLength(), 11);
  w.mnuCut->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello world"));
  EXPECT_EQ(w.MainMemo->Text(), "");
  w.K3->trigger();  // the pop-up's paste
  w.mnuPaste->trigger();
  EXPECT_EQ(w.MainMemo->Text(), "hello worldhello world");
  EXPECT_EQ(w.TitleEdit->Text(), "title");
  EXPECT_EQ(QApplication::focusWidget(), w.TitleEdit);

  // Cut and paste count as edits of the page.
  w.BtnForward->click();
  EXPECT_TRUE(w.NotebookModified);
  EXPECT_EQ(w.CardList->Items(0).Text, "hello worldhello world");
}

TEST_F(EditCommands, PasteRefusesWhatCp932CannotHold) {
  prompts.AnswerMessage(IdOk);
  TfrmMain& w = TwoPageWindow();
  QApplication::clipboard()->setText(QStringLiteral("a\U0001F600"));
  w.mnuPaste->trigger();
  EXPECT_EQ(w.MainMemo->Text(), "p0");
  EXPECT_FALSE(w.MainMemo->Modified());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
}

TEST_F(EditCommands, WordWrapTwiceReturnsToNoWrapAndKeepsEdits) {
  TfrmMain& w = TwoPageWindow();
  QTest::keyClicks(w.MainMemo, "edit ");
  for (const bool wrap : {true, false}) {
    SCOPED_TRACE(wrap);
    w.mnuWordWrap->trigger();
    EXPECT_EQ(w.mnuWordWrap->isChecked(), wrap);
    EXPECT_EQ(w.MainMemo->WordWrap(), wrap);
    EXPECT_EQ(w.MainMemo->lineWrapMode(),
              wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    EXPECT_EQ(w.MainMemo->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff, wrap);
    EXPECT_EQ(w.MainMemo->Text(), "edit p0");
    EXPECT_TRUE(w.MainMemo->Modified());
  }
  // Start-up switches it on by calling the handler itself.
  w.mnuWordWrapClick();
  EXPECT_TRUE(w.mnuWordWrap->isChecked());
  EXPECT_TRUE(w.MainMemo->WordWrap());
  w.BtnForward->click();
  EXPECT_EQ(w.CardList->Items(0).Text, "edit p0");
}

}  // namespace
}  // namespace qel
