#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include "main/frm_main.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "support/notebook_window.h"

namespace qel::test {
namespace {

using Layout = MainWindowTest;

TEST_F(Layout, ButtonsAndStatusPanelsAtTheirPlaces) {
  TfrmMain& w = Window();
  const struct {
    QPushButton* button;
    int left;
    const char* caption;
    const char* hint;
    bool tooltip;
  } buttons[] = {
      {w.BtnIndex, 0, "目次", "ファイルの先頭ページへ", false},
      {w.BtnFind, 64, "検索", "文字列検索", false},
      {w.ButTitle, 128, "タイトル", "タイトル一覧", false},
      {w.BtnReturn, 192, "戻る", "前に見たページへ", false},
      {w.BtnBack, 256, "<<", "前のページ", true},
      {w.BtnForward, 320, ">>", "次のページ", true},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.caption);
    EXPECT_EQ(b.button->parentWidget(), w.ClientArea);
    EXPECT_EQ(b.button->geometry(), QRect(b.left, 0, 64, 25));
    EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
    EXPECT_EQ(b.button->statusTip(), QString::fromUtf8(b.hint));
    EXPECT_EQ(b.button->toolTip(), b.tooltip ? QString::fromUtf8(b.hint) : QString());
  }
  EXPECT_EQ(w.TitleEdit->statusTip(), QStringLiteral("タイトル入力"));
  EXPECT_TRUE(w.TitleEdit->toolTip().isEmpty());
  EXPECT_EQ(w.StatusBar->parentWidget(), w.ClientArea);
  EXPECT_EQ(w.StatusPanels[0]->width(), 70);
  EXPECT_EQ(w.StatusPanels[1]->width(), 70);
  EXPECT_EQ(w.StatusPanels[2]->width(), 50);
  EXPECT_TRUE(w.StatusPanels[0]->alignment() & Qt::AlignRight);
  EXPECT_TRUE(w.StatusPanels[1]->alignment() & Qt::AlignRight);
  EXPECT_TRUE(w.StatusPanels[2]->alignment() & Qt::AlignLeft);
  EXPECT_FALSE(w.MainMemo->tabChangesFocus());
}

// The next control that Tab reaches: the focus chain also holds the controls' inner parts.
QWidget* NextTabStop(QWidget* widget) {
  QWidget* next = widget->nextInFocusChain();
  while (next != widget && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  return next;
}

// Also when run from the build tree, where the desktop's icon theme does not know QEL yet.
TEST_F(Layout, WindowHasTheProgramIcon) { EXPECT_FALSE(Window().windowIcon().isNull()); }

TEST_F(Layout, TabOrderStartsWithTheTextArea) {
  TfrmMain& w = Window();
  const std::vector<QWidget*> order = {w.MainMemo, w.TitleEdit, w.BtnIndex, w.BtnFind,
                                       w.ButTitle, w.BtnReturn, w.BtnBack,  w.BtnForward};
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    EXPECT_EQ(NextTabStop(order[i]), order[i + 1]) << i;
  }
}

TEST_F(Layout, ResizeFillsTheClientAreaAndClampsAtZero) {
  TfrmMain& w = Window();
  const int menuHeight = w.MainMenu->height();
  for (const int clientHeight : {300, 100, 68, 50}) {
    SCOPED_TRACE(clientHeight);
    w.resize(420, menuHeight + clientHeight);
    const int W = w.ClientArea->width();
    const int H = w.ClientArea->height();
    ASSERT_EQ(H, clientHeight);
    EXPECT_EQ(w.TitleEdit->geometry(), QRect(0, 24, W, 24));
    EXPECT_EQ(w.MainMemo->geometry().topLeft(), QPoint(0, 48));
    EXPECT_EQ(w.MainMemo->width(), W);
    EXPECT_EQ(w.MainMemo->height(), std::max(0, H - 68));
    EXPECT_EQ(w.StatusBar->geometry(), QRect(0, H - 20, W, 20));
  }
}

QStringList Captions(const QMenu* menu) {
  QStringList captions;
  for (const QAction* item : menu->actions()) {
    captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
  }
  return captions;
}

TEST_F(Layout, MenusHoldEveryItemInOrder) {
  TfrmMain& w = Window();
  QStringList bar;
  for (const QAction* menu : w.MainMenu->actions()) bar << menu->text();
  EXPECT_EQ(bar, (QStringList{"ﾌｧｲﾙ(&F)", "編集(&E)", "ジャンプ(&J)", "ページ(&P)", "リンク(&L)",
                              "しおり(&M)", "設定(&S)", "ﾍﾙﾌﾟ(&H)"}));
  EXPECT_EQ(Captions(w.mnuFile), (QStringList{"新規作成(&N)", "開く(&O)...", "上書き保存(&S)",
                                              "名前を付けて保存(&A)...", "-", "終了(&X)"}));
  EXPECT_EQ(Captions(w.mnuEdit),
            (QStringList{"元に戻す(&U)", "-", "コピー(&C)", "切り取り(&T)", "張り付け(&P)", "-",
                         "すべて範囲を選択(&A)", "-", "検索...", "次を検索", "すべて検索...", "-",
                         "置換"}));
  EXPECT_FALSE(w.N6->isVisible());
  EXPECT_FALSE(w.N6->isEnabled());
  EXPECT_EQ(Captions(w.KJ1),
            (QStringList{"目次", "戻る", "次のページ", "前のページ", "リンク先へ"}));
  EXPECT_EQ(Captions(w.KP1), (QStringList{"ページ追加", "ページ削除", "ページ編集"}));
  EXPECT_EQ(Captions(w.K1),
            (QStringList{"リンク貼り付け...", "このページへのリンク...", "リンクの確認..."}));
  EXPECT_EQ(Captions(w.mnuMark), (QStringList{"しおりに追加", "-"}));
  EXPECT_EQ(Captions(w.KS1), (QStringList{"右端で折り返す", "-", "全般の設定..."}));
  EXPECT_TRUE(w.mnuWordWrap->isCheckable());
  EXPECT_EQ(Captions(w.mnuHelp), (QStringList{"目次(&C)", "-", "バージョン情報(&A)..."}));
  EXPECT_EQ(Captions(w.PopupMenuMemo),
            (QStringList{"リンク先へジャンプ", "-", "元に戻す", "-", "コピー", "切り取り",
                         "張り付け", "-", "すべて選択"}));
  for (const QAction* item : w.PopupMenuMemo->actions()) EXPECT_TRUE(item->shortcut().isEmpty());
}

TEST_F(Layout, ShortcutsWorkFromTheTitleField) {
  TfrmMain& w = Window();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  const struct {
    QAction* item;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {
      {w.mnuNew, Qt::Key_N, Qt::ControlModifier},      {w.mnuOpen, Qt::Key_O, Qt::ControlModifier},
      {w.mnuSave, Qt::Key_S, Qt::ControlModifier},     {w.mnuFind, Qt::Key_F, Qt::ControlModifier},
      {w.mnuFindNext, Qt::Key_F3, Qt::NoModifier},     {w.K4, Qt::Key_R, Qt::ControlModifier},
      {w.K5, Qt::Key_G, Qt::ControlModifier},          {w.K6, Qt::Key_B, Qt::ControlModifier},
      {w.mnuJumpLink, Qt::Key_E, Qt::ControlModifier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item->text().toStdString());
    EXPECT_EQ(c.item->shortcut(), QKeySequence(c.key | c.modifiers));
    // Only the routing is under test here, not what the commands do.
    QObject::disconnect(c.item, &QAction::triggered, nullptr, nullptr);
    QSignalSpy triggered(c.item, &QAction::triggered);
    for (QWidget* focus : {static_cast<QWidget*>(w.TitleEdit), static_cast<QWidget*>(w.MainMemo),
                           static_cast<QWidget*>(w.BtnFind)}) {
      focus->setFocus();
      QTest::keyClick(focus, c.key, c.modifiers);
    }
    EXPECT_EQ(triggered.count(), 3);
  }
}

TEST_F(Layout, TypingRightAfterTheStartGoesIntoThePage) {
  TfrmMain& w = Window();
  EXPECT_EQ(QApplication::focusWidget(), w.MainMemo);
}

TEST_F(Layout, EnterClicksTheFocusedButtonAndNoButtonIsADefaultOne) {
  TfrmMain& w = Window();
  for (QPushButton* button :
       {w.BtnIndex, w.BtnFind, w.ButTitle, w.BtnReturn, w.BtnBack, w.BtnForward}) {
    SCOPED_TRACE(button->text().toStdString());
    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    QSignalSpy clicked(button, &QPushButton::clicked);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_FALSE(button->isDefault());
  }
  // In the text area Enter still breaks the line.
  w.MainMemo->setFocus();
  QTest::keyClick(w.MainMemo, Qt::Key_Return);
  EXPECT_EQ(w.MainMemo->Text(), "\r\n");
}

TEST_F(Layout, OpeningTheEditMenuRunsItsHandler) {
  TfrmMain& w = Window();
  w.mnuUndo->setEnabled(true);
  w.mnuEdit->popup(w.mapToGlobal(QPoint(0, 0)));
  EXPECT_FALSE(w.mnuUndo->isEnabled());  // nothing to undo on a page just shown
  w.mnuEdit->hide();
  EXPECT_TRUE(w.Undo1->isEnabled());
}

}  // namespace
}  // namespace qel::test
