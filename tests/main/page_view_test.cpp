#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>

#include "main/frm_main.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/large_text_view.h"
#include "search/find_dialog.h"
#include "search/replace_dialog.h"
#include "support/key_input.h"
#include "support/notebook_window.h"
#include "text/sjis_literal.h"

namespace qel::test {
namespace {

class PageView : public MainWindowTest {
 protected:
  // Three pages, IDs 1 to 3, with Japanese titles and texts; the first is shown.
  TfrmMain& ThreePages() {
    SetPages({QEL_SJIS("一"), QEL_SJIS("二"), QEL_SJIS("三")});
    TfrmMain& w = Window();
    for (int i = 0; i < 3; ++i) {
      w.NotebookShown().SetText(i,
                                QEL_SJIS("本文") + std::to_string(i) + "\r\n" + QEL_SJIS("次の行"));
    }
    w.NotebookShown().SetModified(false);
    w.ShowPage(0, false);
    return w;
  }
};

TEST_F(PageView, ShowPageDisplaysThePageAndTheStatusBar) {
  TfrmMain& w = ThreePages();
  ASSERT_TRUE(w.ShowPage(2, false));
  EXPECT_EQ(State(w).CurrentIndex(), 2);
  EXPECT_EQ(Control<ByteLineEdit>(w, "TitleEdit")->Text(), QEL_SJIS("三"));
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(),
            QEL_SJIS("本文") + "2\r\n" + QEL_SJIS("次の行"));
  EXPECT_EQ(Control<QLabel>(w, "StatusPanels[0]")->text(), QStringLiteral("3 : 3"));
  EXPECT_EQ(Control<QLabel>(w, "StatusPanels[1]")->text(), QStringLiteral("ID: 3"));
  EXPECT_FALSE(Control<ByteMemo>(w, "MainMemo")->Modified());
  EXPECT_FALSE(Control<ByteLineEdit>(w, "TitleEdit")->Modified());
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->SelStart(), 0);
  EXPECT_FALSE(Control<ByteMemo>(w, "MainMemo")->document()->isUndoAvailable());
  EXPECT_EQ(State(w).ReturnHistory().Count(), 0);
  EXPECT_FALSE(w.NotebookShown().Modified());
}

TEST_F(PageView, InvalidIndexStoresTheEditsAndChangesNothingElse) {
  TfrmMain& w = ThreePages();
  w.ShowPage(2, false);
  Control<ByteMemo>(w, "MainMemo")->SetSelection(0, 0);
  Control<ByteMemo>(w, "MainMemo")->ReplaceSelection(QEL_SJIS("追記"));
  const std::string edited = Control<ByteMemo>(w, "MainMemo")->Text();
  for (const int index : {3, -1}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(w.ShowPage(index, true));
    EXPECT_EQ(w.Pages().Items(2).Text, edited);
    EXPECT_TRUE(w.NotebookShown().Modified());
    EXPECT_FALSE(Control<ByteMemo>(w, "MainMemo")->Modified());
    EXPECT_EQ(State(w).CurrentIndex(), 2);
    EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), edited);
    EXPECT_EQ(Control<QLabel>(w, "StatusPanels[0]")->text(), QStringLiteral("3 : 3"));
    EXPECT_EQ(State(w).ReturnHistory().Count(), 0);
  }
}

TEST_F(PageView, StorePageCopiesOnlyWhatWasEdited) {
  TfrmMain& w = ThreePages();
  // Changed behind the controls' back: a copy from the controls would undo this.
  w.NotebookShown().SetText(0, "behind");
  w.NotebookShown().SetModified(false);
  w.StorePage();
  EXPECT_EQ(w.Pages().Items(0).Text, "behind");
  EXPECT_FALSE(w.NotebookShown().Modified());

  Control<ByteLineEdit>(w, "TitleEdit")->setFocus();
  QTest::keyClick(Control<ByteLineEdit>(w, "TitleEdit"), Qt::Key_X);
  ASSERT_TRUE(w.ShowPage(1, false));
  EXPECT_EQ(w.Pages().Items(0).Title, "x" + QEL_SJIS("一"));
  EXPECT_EQ(w.Pages().Items(0).Text, "behind");
  EXPECT_TRUE(w.NotebookShown().Modified());
}

TEST_F(PageView, TypingAndDeletingStillCountsAsAnEdit) {
  TfrmMain& w = ThreePages();
  Control<ByteMemo>(w, "MainMemo")->setFocus();
  QTest::keyClick(Control<ByteMemo>(w, "MainMemo"), Qt::Key_A);
  QTest::keyClick(Control<ByteMemo>(w, "MainMemo"), Qt::Key_Backspace);
  ASSERT_TRUE(w.ShowPage(1, false));
  EXPECT_TRUE(w.NotebookShown().Modified());
}

TEST_F(PageView, RecordedMovesPushThePlaceLeft) {
  TfrmMain& w = ThreePages();
  const std::string name = dir.File("A.QEL");
  ASSERT_EQ(w.NotebookShown().SaveAs(name), 0);
  Control<ByteMemo>(w, "MainMemo")->SetSelection(4, 2);  // after 本文, in bytes
  ASSERT_TRUE(w.ShowPage(2, true));
  ASSERT_EQ(State(w).ReturnHistory().Count(), 1);
  EXPECT_EQ(State(w).ReturnHistory().Items(0).CaretPos, 4);
  EXPECT_EQ(State(w).ReturnHistory().Items(0).PageID, 1);
  EXPECT_EQ(State(w).ReturnHistory().Items(0).FileName, name);

  // The contents page shown again records itself each time and puts the caret at the start.
  ThreePages();
  for (int i = 0; i < 3; ++i) {
    Control<ByteMemo>(w, "MainMemo")->SetSelection(7, 0);  // after the CR LF
    ASSERT_TRUE(w.ShowPage(0, true));
    EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->SelStart(), 0);
  }
  ASSERT_EQ(State(w).ReturnHistory().Count(), 4);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(State(w).ReturnHistory().Items(i).CaretPos, 7);
    EXPECT_EQ(State(w).ReturnHistory().Items(i).PageID, 1);
    EXPECT_EQ(State(w).ReturnHistory().Items(i).FileName, "");
  }
}

// Going back to a page shown lately may swap its kept document in: whatever changed the page
// meanwhile, the page as it is now must show.
TEST_F(PageView, PagesShownLatelyNeverComeBackStale) {
  TfrmMain& w = ThreePages();
  w.ShowPage(1, true);
  w.ShowPage(0, true);

  // Replace All through the dialog changes the page left unedited.
  w.mnuReplaceClick();
  Control<TReplaceDialog>(w, "ReplaceDialog")->FindEdit->setText(QStringLiteral("次の行"));
  Control<TReplaceDialog>(w, "ReplaceDialog")->ReplaceEdit->setText(QStringLiteral("置換後"));
  prompts.AnswerMessage(IdOk);
  w.ReplaceDialogReplaceAll();
  Control<TReplaceDialog>(w, "ReplaceDialog")->hide();
  w.ShowPage(1, true);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(),
            QEL_SJIS("本文") + "1\r\n" + QEL_SJIS("置換後"));

  // An edit, stored on leaving, comes back as the stored bytes with the flag clear.
  Control<ByteMemo>(w, "MainMemo")->SetSelection(0, 0);
  Type("x");
  w.ShowPage(2, true);
  w.ShowPage(1, true);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(),
            "x" + QEL_SJIS("本文") + "1\r\n" + QEL_SJIS("置換後"));
  EXPECT_FALSE(Control<ByteMemo>(w, "MainMemo")->Modified());

  // A text set by any other route.
  w.ShowPage(0, true);
  w.NotebookShown().SetText(1, "changed elsewhere");
  w.ShowPage(1, true);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "changed elsewhere");
}

TEST_F(PageView, AnotherNotebookWithTheSameIdsShowsItsOwnPages) {
  const std::string first = WriteNotebook(
      "first.qel", {{1, "a", QEL_SJIS("一冊目の一")}, {2, "b", QEL_SJIS("一冊目の二")}});
  const std::string second = WriteNotebook(
      "second.qel", {{1, "a", QEL_SJIS("二冊目の一")}, {2, "b", QEL_SJIS("二冊目の二")}});
  Open(first);
  TfrmMain& w = Window();
  w.ShowPage(1, true);
  Open(second);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), QEL_SJIS("二冊目の一"));
  w.ShowPage(1, true);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), QEL_SJIS("二冊目の二"));
  Open(first);
  w.ShowPage(1, true);
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), QEL_SJIS("一冊目の二"));
  w.mnuNewClick();
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "");
}

TEST_F(PageView, PanelsShowPositionCountAndId) {
  SetPages(std::vector<std::string>(12, "t"));
  TfrmMain& w = Window();
  w.NotebookShown().RemovePage(0);  // IDs 2..12 remain, then a fresh one at the end takes 1
  w.NotebookShown().InsertPage(11);
  State(w).CurrentIndex() = 0;
  ASSERT_TRUE(w.ShowPage(2, false));
  EXPECT_EQ(Control<QLabel>(w, "StatusPanels[0]")->text(), QStringLiteral("3 : 12"));
  EXPECT_EQ(Control<QLabel>(w, "StatusPanels[1]")->text(), QStringLiteral("ID: 4"));
}

TEST_F(PageView, HintsOfAnyWindowReachPanelTwo) {
  TfrmMain& w = Window();
  const auto hover = [](QWidget* widget) {
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(widget, &enter);
  };
  const auto leave = [](QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
  };
  hover(Control<QPushButton>(w, "BtnFind"));
  EXPECT_EQ(Control<QLabel>(w, "StatusPanels[2]")->text(), QStringLiteral("文字列検索"));
  leave(Control<QPushButton>(w, "BtnFind"));
  EXPECT_EQ(Control<QLabel>(w, "StatusPanels[2]")->text(), QString());

  QWidget other;
  QPushButton button(&other);
  button.setStatusTip(QStringLiteral("タイトル一覧の移動"));
  hover(&button);
  EXPECT_EQ(Control<QLabel>(w, "StatusPanels[2]")->text(), QStringLiteral("タイトル一覧の移動"));
  QStatusTipEvent tip(QStringLiteral("直接"));
  QApplication::sendEvent(Control<ByteLineEdit>(w, "TitleEdit"), &tip);
  EXPECT_EQ(Control<QLabel>(w, "StatusPanels[2]")->text(), QStringLiteral("直接"));
}

TEST_F(PageView, ModelMessagesBecomeWarningBoxesWithTheBeep) {
  TfrmMain& w = Window();
  prompts.AnswerMessage(IdOk);
  EXPECT_FALSE(w.NotebookShown().RemovePage(99));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Warning);
  EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(prompts.sounds, std::vector<Sound>{Sound::Exclamation});
}

// A page with a line the editor could not lay out in reasonable time is shown in pieces and
// read-only, with a notice; what the keys try changes nothing, a save writes the page's bytes as
// they were, and the next page is an ordinary, editable one without the notice.
TEST_F(PageView, APageWithAVeryLongLineIsShownReadOnlyAndSavedUnchanged) {
  // Lone CR and LF, NUL, a lead byte and the NEC and IBM codes of one character in the line.
  const std::string unit = QEL_SJIS("あ") + "a\rb\nc" + std::string("\0d", 2) + "\xED\x40\xFA\x5C";
  std::string line;
  while (line.size() <= ByteMemo::kLongLineBytes) line += unit;
  const std::string longText =
      QEL_SJIS("前の行") + "\r\n" + line + "\r\n" + QEL_SJIS("後") + "\r\n";
  const std::string name =
      WriteNotebook("long.qel", {{1, "long", longText}, {2, "short", "ok\r\n"}});
  Open(name);
  auto* memo = Control<ByteMemo>(*form, "MainMemo");
  auto* statusBar = Control<QStatusBar>(*form, "StatusBar");
  const std::string notice = "長い行があるため、このページは読み取り専用で表示しています";
  ASSERT_TRUE(memo->Pieced());
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(statusBar->currentMessage().toStdString(), notice);
  EXPECT_EQ(memo->Text(), longText);

  memo->setFocus();
  memo->SetSelection(20, 10);
  QTest::keyClicks(memo, "typed");
  for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return}) PressKey(memo, key);
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  form->mnuPasteClick();
  form->mnuCutClick();
  EXPECT_EQ(memo->Text(), longText);
  EXPECT_FALSE(memo->Modified());

  ASSERT_TRUE(form->ShowPage(1, false));
  EXPECT_FALSE(memo->Pieced());
  EXPECT_FALSE(memo->isReadOnly());
  EXPECT_NE(statusBar->currentMessage().toStdString(), notice);
  memo->SetSelection(0, 0);
  QTest::keyClicks(memo, "x");
  EXPECT_EQ(memo->Text(), "xok\r\n");
  form->mnuSaveClick();
  EXPECT_FALSE(form->NotebookShown().Modified());
  EXPECT_EQ(ReadFile(OsPath(name)),
            NotebookBytes({{1, "long", longText}, {2, "short", "xok\r\n"}}));

  // Back on the long page: pieced again, with the notice.
  ASSERT_TRUE(form->ShowPage(0, false));
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(statusBar->currentMessage().toStdString(), notice);
}

}  // namespace
// A page too large for the editor is shown read-only from its bytes, with a notice: find
// selects and scrolls to a hit, a link is followed by Ctrl + click, Return comes back to the
// caret, the keys change nothing, a save writes the bytes as they were, and an ordinary page
// after it is editable without the notice.
TEST_F(PageView, ALargePageIsShownReadOnlyFoundInFollowedAndSavedUnchanged) {
  std::string large;
  for (int i = 0; i < 300; ++i) large += QEL_SJIS("行") + std::to_string(i) + "a\rb\n\r\n";
  large += QEL_SJIS("探す") + " <*2>\r\n";
  for (int i = 0; i < 300; ++i) large += std::to_string(i) + "\r\n";
  const std::string name =
      WriteNotebook("large.qel", {{1, "large", large}, {2, "small", "ok\r\n"}});
  auto* memo = Control<ByteMemo>(Window(), "MainMemo");
  memo->SetLargeLimits(1000, 100);
  Open(name);
  auto* statusBar = Control<QStatusBar>(*form, "StatusBar");
  const std::string notice = "大きなページのため、このページは読み取り専用で表示しています";
  ASSERT_TRUE(memo->Large());
  EXPECT_EQ(statusBar->currentMessage().toStdString(), notice);
  EXPECT_EQ(memo->Text(), large);

  form->mnuFindClick();
  TFindDialog& dialog = *Control<TFindDialog>(*form, "FindDialog");
  dialog.SetFindText(QEL_SJIS("探す"));
  dialog.FindNextButton->click();
  const auto hit = static_cast<int>(large.find(QEL_SJIS("探す")));
  EXPECT_EQ(memo->SelStart(), hit);
  EXPECT_EQ(memo->SelLength(), 4);
  QScrollBar* bar = memo->LargeView()->verticalScrollBar();
  EXPECT_LE(bar->value(), 300);
  EXPECT_GT(bar->value() + bar->pageStep(), 300);
  dialog.close();

  memo->setFocus();
  QTest::keyClicks(memo->LargeView(), "typed");
  for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return}) {
    PressKey(memo->LargeView(), key);
  }
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  form->mnuPasteClick();
  form->mnuCutClick();
  EXPECT_FALSE(memo->Modified());
  EXPECT_FALSE(form->NotebookShown().Modified());

  // Ctrl + click on the link goes to page 2; Return comes back to the caret left.
  memo->SetSelection(hit, 0);
  memo->ScrollCaretIntoView();
  const int height = memo->LargeView()->fontMetrics().lineSpacing();
  const QPoint link(memo->LargeView()->fontMetrics().horizontalAdvance(QStringLiteral("探す <")),
                    4 + (300 - bar->value()) * height + height / 2);
  QTest::mouseClick(memo->TextSurface(), Qt::LeftButton, Qt::ControlModifier, link);
  EXPECT_EQ(ShownID(), 2);
  EXPECT_FALSE(memo->Large());
  EXPECT_FALSE(memo->isReadOnly());
  EXPECT_NE(statusBar->currentMessage().toStdString(), notice);
  form->BtnReturnClick();
  EXPECT_EQ(ShownID(), 1);
  EXPECT_TRUE(memo->Large());
  EXPECT_EQ(memo->SelStart(), hit);
  EXPECT_EQ(statusBar->currentMessage().toStdString(), notice);

  ASSERT_TRUE(form->ShowPage(1, false));
  memo->SetSelection(0, 0);
  QTest::keyClicks(memo, "x");
  EXPECT_EQ(memo->Text(), "xok\r\n");
  form->mnuSaveClick();
  EXPECT_FALSE(form->NotebookShown().Modified());
  EXPECT_EQ(ReadFile(OsPath(name)), NotebookBytes({{1, "large", large}, {2, "small", "xok\r\n"}}));
}

}  // namespace qel::test
