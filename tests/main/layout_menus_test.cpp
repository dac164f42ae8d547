/*
 * Checks the main window as the user meets it before doing any work: where the controls lie, what
 * they are called, which menu items and keys exist and where the focus goes. The tests take a
 * window from the fixture, look its parts up by object name with Control, and compare them with
 * tables of expected values written out here. Positions are relative to the client area below the
 * menu bar. Some tests also drive the window by resizing it, changing the editor font, pressing
 * keys or opening a menu, then read the widgets back. Where the key itself is under test, the
 * handlers are cut off first and a signal spy counts instead.
 */
#include <QAccessible>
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
#include "support/accessible_names.h"
#include "support/notebook_window.h"

namespace qel::test {
namespace {

using Layout = MainWindowTest;

TEST_F(Layout, ButtonsAndStatusPanelsAtTheirPlaces) {
  TfrmMain& w = Window();
  // The last column tells whether the hint must also appear as a tooltip: it does for the two
  // buttons whose captions are mere arrows, and the others must have none.
  const struct {
    QPushButton* button;
    int left;
    const char* caption;
    const char* hint;
    bool tooltip;
  } buttons[] = {
      {Control<QPushButton>(w, "BtnIndex"), 0, "目次", "ファイルの先頭ページへ", false},
      {Control<QPushButton>(w, "BtnFind"), 64, "検索", "文字列検索", false},
      {Control<QPushButton>(w, "ButTitle"), 128, "タイトル", "タイトル一覧", false},
      {Control<QPushButton>(w, "BtnReturn"), 192, "戻る", "前に見たページへ", false},
      {Control<QPushButton>(w, "BtnBack"), 256, "<<", "前のページ", true},
      {Control<QPushButton>(w, "BtnForward"), 320, ">>", "次のページ", true},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.caption);
    // The geometry below is relative to the parent, so the expected places mean something only if
    // the parent is the client area.
    EXPECT_EQ(b.button->parentWidget(), Control<QWidget>(w, "ClientArea"));
    // The buttons stand edge to edge: each left is the one before plus the width of 64, so the row
    // ends at 320 + 64 = 384.
    EXPECT_EQ(b.button->geometry(), QRect(b.left, 0, 64, 25));
    EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
    EXPECT_EQ(b.button->statusTip(), QString::fromUtf8(b.hint));
    // QString compares a null string equal to an empty one, so QString() stands for no tooltip in
    // either form.
    EXPECT_EQ(b.button->toolTip(), b.tooltip ? QString::fromUtf8(b.hint) : QString());
  }
  EXPECT_EQ(Control<ByteLineEdit>(w, "TitleEdit")->statusTip(), QStringLiteral("タイトル入力"));
  EXPECT_TRUE(Control<ByteLineEdit>(w, "TitleEdit")->toolTip().isEmpty());
  EXPECT_EQ(Control<QStatusBar>(w, "StatusBar")->parentWidget(), Control<QWidget>(w, "ClientArea"));
  EXPECT_EQ(Control<QLabel>(w, "StatusPanels[0]")->width(), 70);
  EXPECT_EQ(Control<QLabel>(w, "StatusPanels[1]")->width(), 70);
  // The hint panel takes the rest of the bar, and every button's hint fits in it.
  QLabel* hints = Control<QLabel>(w, "StatusPanels[2]");
  EXPECT_GE(hints->width(), 50);
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.caption);
    w.AppHint(QString::fromUtf8(b.hint));
    // contentsRect leaves out the label's frame and margins; a hint wider than that would be cut
    // off even if it were narrower than the label.
    EXPECT_GE(hints->contentsRect().width(),
              hints->fontMetrics().horizontalAdvance(QString::fromUtf8(b.hint)));
  }
  // alignment() also carries the vertical flag, so the horizontal one is masked out rather than
  // compared for equality.
  EXPECT_TRUE(Control<QLabel>(w, "StatusPanels[0]")->alignment() & Qt::AlignRight);
  EXPECT_TRUE(Control<QLabel>(w, "StatusPanels[1]")->alignment() & Qt::AlignRight);
  EXPECT_TRUE(Control<QLabel>(w, "StatusPanels[2]")->alignment() & Qt::AlignLeft);
  // Tab must stay a character that can be typed into the text, so it does not lead out of the text
  // area.
  EXPECT_FALSE(Control<ByteMemo>(w, "MainMemo")->tabChangesFocus());
}

// The next control that Tab reaches: the focus chain also holds the controls' inner parts.
QWidget* NextTabStop(QWidget* widget) {
  // The focus chain is a ring, so the walk ends at the latest when it is back at the widget it
  // began with, which is then returned. TabFocus is one bit that StrongFocus and WheelFocus
  // contain as well, hence the mask. Only the policy is looked at: a hidden or disabled widget
  // would count as a stop.
  QWidget* next = widget->nextInFocusChain();
  while (next != widget && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  return next;
}

// Also when run from the build tree, where the desktop's icon theme does not know QEL yet.
// What a screen reader says for each control: its role, its name and the hint as the
// description.
TEST_F(Layout, EveryControlHasAJapaneseNameAndItsHintAsDescription) {
  TfrmMain& w = Window();
  // The arrow buttons need a name of their own, since "<<" says nothing when read aloud. The
  // panels are named by the text they show, here that of a single page with ID 1.
  const struct {
    const char* control;
    QAccessible::Role role;
    const char* name;
    const char* description;
  } controls[] = {
      {"BtnIndex", QAccessible::Button, "目次", "ファイルの先頭ページへ"},
      {"BtnFind", QAccessible::Button, "検索", "文字列検索"},
      {"ButTitle", QAccessible::Button, "タイトル", "タイトル一覧"},
      {"BtnReturn", QAccessible::Button, "戻る", "前に見たページへ"},
      {"BtnBack", QAccessible::Button, "前のページ", "前のページ"},
      {"BtnForward", QAccessible::Button, "次のページ", "次のページ"},
      {"TitleEdit", QAccessible::EditableText, "タイトル", "タイトル入力"},
      {"MainMemo", QAccessible::EditableText, "本文", ""},
      {"StatusBar", QAccessible::StatusBar, "ステータスバー", ""},
      {"StatusPanels[0]", QAccessible::StaticText, "1 : 1", "ページの位置とページ数"},
      {"StatusPanels[1]", QAccessible::StaticText, "ID: 1", "ページ ID"},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.control);
    QAccessibleInterface* access =
        QAccessible::queryAccessibleInterface(Control<QWidget>(w, c.control));
    // The pointer is used right below, so a null must end the test here instead of crashing it.
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), c.role);
    EXPECT_EQ(access->text(QAccessible::Name), QString::fromUtf8(c.name));
    EXPECT_EQ(access->text(QAccessible::Description), QString::fromUtf8(c.description));
  }
  // Catches controls that the table does not list. Comparing with an empty vector makes a failure
  // print the entries found.
  EXPECT_EQ(UnnamedControls(w), std::vector<std::string>());
}

// A window without an icon of its own reports the application's, so either source satisfies this.
TEST_F(Layout, WindowHasTheProgramIcon) { EXPECT_FALSE(Window().windowIcon().isNull()); }

// Follows the focus chain instead of pressing Tab, which the text area keeps for itself. The eight
// controls give seven neighbouring pairs; where Tab leads after the last button is left open.
TEST_F(Layout, TabOrderStartsWithTheTextArea) {
  TfrmMain& w = Window();
  const std::vector<QWidget*> order = {
      Control<ByteMemo>(w, "MainMemo"),    Control<ByteLineEdit>(w, "TitleEdit"),
      Control<QPushButton>(w, "BtnIndex"), Control<QPushButton>(w, "BtnFind"),
      Control<QPushButton>(w, "ButTitle"), Control<QPushButton>(w, "BtnReturn"),
      Control<QPushButton>(w, "BtnBack"),  Control<QPushButton>(w, "BtnForward")};
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    EXPECT_EQ(NextTabStop(order[i]), order[i + 1]) << i;
  }
}

TEST_F(Layout, TheTitleFieldIsAsHighAsItsFont) {
  TfrmMain& w = Window();
  auto* title = Control<ByteLineEdit>(w, "TitleEdit");
  auto* memo = Control<ByteMemo>(w, "MainMemo");
  for (const int points : {12, 20, 36}) {
    SCOPED_TRACE(points);
    QFont font = w.EditorFont();
    font.setPointSize(points);
    // The layout must follow at once, as the heights and positions are read without returning to
    // the event loop.
    w.SetEditorFont(font);
    EXPECT_GE(title->height(), 24);
    // The glyphs stand clear of the frame.
    EXPECT_GE(title->contentsRect().height(), title->fontMetrics().height());
    // The taller of the two limits rules: a font 16 pixels high asks for 22 and gets the minimum
    // of 24, one 30 pixels high needs at least 36.
    EXPECT_GE(title->height(), title->fontMetrics().height() + 6);
    // QRect's bottom() is the last row inside, top + height - 1, so the next control starts one
    // below it. A title field at 24 with height 24 ends at 47 and the text starts at 48. The text
    // area thus moves down as the title field grows, and below it gives up the height, since it
    // must still end just above the status bar.
    EXPECT_EQ(memo->y(), title->geometry().bottom() + 1);
    EXPECT_EQ(memo->geometry().bottom(), Control<QStatusBar>(w, "StatusBar")->y() - 1);
  }
}

TEST_F(Layout, ResizeFillsTheClientAreaAndClampsAtZero) {
  TfrmMain& w = Window();
  const int menuHeight = Control<QMenuBar>(w, "MainMenu")->height();
  // 68 is the 48 pixels above the text plus the 20 of the status bar. The text area gets 300 - 68
  // = 232, then 32, then exactly 0; at 50 the difference is -18 and must be clamped to 0.
  for (const int clientHeight : {300, 100, 68, 50}) {
    SCOPED_TRACE(clientHeight);
    w.resize(420, menuHeight + clientHeight);
    // Read back after the resize, because a minimum size may keep the window wider than asked for.
    const int W = Control<QWidget>(w, "ClientArea")->width();
    const int H = Control<QWidget>(w, "ClientArea")->height();
    ASSERT_EQ(H, clientHeight);
    EXPECT_EQ(Control<ByteLineEdit>(w, "TitleEdit")->geometry(), QRect(0, 24, W, 24));
    EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->geometry().topLeft(), QPoint(0, 48));
    EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->width(), W);
    EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->height(), std::max(0, H - 68));
    // The bar sticks to the bottom even when there is no room: at a height of 50 it starts at 30
    // and overlaps the title field, which stays at 24 to 47.
    EXPECT_EQ(Control<QStatusBar>(w, "StatusBar")->geometry(), QRect(0, H - 20, W, 20));
  }
}

QStringList Captions(const QMenu* menu) {
  QStringList captions;
  // Items that are hidden are listed too, and texts keep their "&" mnemonics, so both are part of
  // the expected lists.
  for (const QAction* item : menu->actions()) {
    captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
  }
  return captions;
}

// Tests and tools know the controls by name alone: each name leads to exactly one object, the
// separators of the menus included.
TEST_F(Layout, MenusHoldEveryItemInOrder) {
  TfrmMain& w = Window();
  QStringList bar;
  for (const QAction* menu : Control<QMenuBar>(w, "MainMenu")->actions()) bar << menu->text();
  EXPECT_EQ(bar, (QStringList{"ﾌｧｲﾙ(&F)", "編集(&E)", "ジャンプ(&J)", "ページ(&P)", "リンク(&L)",
                              "しおり(&M)", "設定(&S)", "ﾍﾙﾌﾟ(&H)"}));
  EXPECT_EQ(
      Captions(Control<QMenu>(w, "mnuFile")),
      (QStringList{"新規作成(&N)", "開く(&O)...", "上書き保存(&S)", "名前を付けて保存(&A)...",
                   "ノートの名前を変更(&R)...", "-", "最近使ったファイル(&F)", "-", "終了(&X)"}));
  EXPECT_EQ(Captions(Control<QMenu>(w, "mnuEdit")),
            (QStringList{"元に戻す(&U)", "やり直し(&R)", "-", "コピー(&C)", "切り取り(&T)",
                         "張り付け(&P)", "-", "すべて範囲を選択(&A)", "-", "検索...", "次を検索",
                         "すべて検索...", "-", "置換"}));
  EXPECT_FALSE(Control<QAction>(w, "N6")->isVisible());
  EXPECT_FALSE(Control<QAction>(w, "N6")->isEnabled());
  EXPECT_EQ(Captions(Control<QMenu>(w, "KJ1")),
            (QStringList{"目次", "戻る", "次のページ", "前のページ", "リンク先へ",
                         "タイトルと本文の切り替え"}));
  EXPECT_EQ(Captions(Control<QMenu>(w, "KP1")),
            (QStringList{"ページ追加", "ページ削除", "ページ編集"}));
  EXPECT_EQ(Captions(Control<QMenu>(w, "K1")),
            (QStringList{"リンク貼り付け...", "このページへのリンク...", "リンクの確認..."}));
  EXPECT_EQ(Captions(Control<QMenu>(w, "mnuMark")), (QStringList{"しおりに追加", "-"}));
  EXPECT_EQ(Captions(Control<QMenu>(w, "KS1")), (QStringList{"右端で折り返す", "-", "拡大", "縮小",
                                                             "元の大きさ", "-", "全般の設定..."}));
  EXPECT_TRUE(Control<QAction>(w, "mnuWordWrap")->isCheckable());
  EXPECT_EQ(Captions(Control<QMenu>(w, "mnuHelp")),
            (QStringList{"目次(&C)", "-", "バージョン情報(&A)..."}));
  EXPECT_EQ(Captions(Control<QMenu>(w, "PopupMenuMemo")),
            (QStringList{"リンク先へジャンプ", "-", "元に戻す", "やり直し", "-", "コピー",
                         "切り取り", "張り付け", "-", "すべて選択"}));
  // Qt treats a key held by two enabled actions of a window as ambiguous and triggers neither, so
  // the pop-up's items must not repeat the keys of the menu bar's.
  for (const QAction* item : Control<QMenu>(w, "PopupMenuMemo")->actions())
    EXPECT_TRUE(item->shortcut().isEmpty());
}

TEST_F(Layout, ShortcutsWorkFromTheTitleField) {
  TfrmMain& w = Window();
  // Shortcuts and keyboard focus work in the active window, so nothing below holds until it has
  // been activated.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  const struct {
    QAction* item;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {
      {Control<QAction>(w, "mnuNew"), Qt::Key_N, Qt::ControlModifier},
      {Control<QAction>(w, "mnuOpen"), Qt::Key_O, Qt::ControlModifier},
      {Control<QAction>(w, "mnuSave"), Qt::Key_S, Qt::ControlModifier},
      {Control<QAction>(w, "mnuFind"), Qt::Key_F, Qt::ControlModifier},
      {Control<QAction>(w, "mnuFindNext"), Qt::Key_F3, Qt::NoModifier},
      {Control<QAction>(w, "K4"), Qt::Key_R, Qt::ControlModifier},
      {Control<QAction>(w, "K5"), Qt::Key_G, Qt::ControlModifier},
      {Control<QAction>(w, "K6"), Qt::Key_B, Qt::ControlModifier},
      {Control<QAction>(w, "mnuJumpLink"), Qt::Key_E, Qt::ControlModifier},
      {Control<QAction>(w, "mnuTitleFocus"), Qt::Key_T, Qt::ControlModifier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item->text().toStdString());
    EXPECT_EQ(c.item->shortcut(), QKeySequence(c.key | c.modifiers));
    // Only the routing is under test here, not what the commands do.
    QObject::disconnect(c.item, &QAction::triggered, nullptr, nullptr);
    // Made after the disconnect, which drops every connection of the signal and would take the
    // spy's along. The item stays without its handler for the rest of the test.
    QSignalSpy triggered(c.item, &QAction::triggered);
    for (QWidget* focus : {static_cast<QWidget*>(Control<ByteLineEdit>(w, "TitleEdit")),
                           static_cast<QWidget*>(Control<ByteMemo>(w, "MainMemo")),
                           static_cast<QWidget*>(Control<QPushButton>(w, "BtnFind"))}) {
      focus->setFocus();
      QTest::keyClick(focus, c.key, c.modifiers);
    }
    // One for each focused widget. Fewer means that a widget kept the key for itself or that the
    // shortcut was ambiguous.
    EXPECT_EQ(triggered.count(), 3);
  }
}

// Without it the title field lies seven Shift+Tab away from the text, past every button.
TEST_F(Layout, CtrlTMovesBetweenTheTextAndTheTitleField) {
  TfrmMain& w = Window();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ByteMemo& memo = *Control<ByteMemo>(w, "MainMemo");
  ByteLineEdit& title = *Control<ByteLineEdit>(w, "TitleEdit");
  memo.setFocus();
  QTest::keyClick(&memo, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), &title);
  QTest::keyClick(&title, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), &memo);
  // From anywhere else, to the title field.
  Control<QPushButton>(w, "BtnFind")->setFocus();
  QTest::keyClick(Control<QPushButton>(w, "BtnFind"), Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), &title);
  // The key must act as a command alone and leave no character in either field.
  EXPECT_EQ(memo.Text(), "");
  EXPECT_EQ(title.Text(), "");
}

// No setFocus here: the focus must already be in the text area when the window is handed over.
TEST_F(Layout, TypingRightAfterTheStartGoesIntoThePage) {
  TfrmMain& w = Window();
  EXPECT_EQ(QApplication::focusWidget(), Control<ByteMemo>(w, "MainMemo"));
}

TEST_F(Layout, EnterClicksTheFocusedButtonAndNoButtonIsADefaultOne) {
  TfrmMain& w = Window();
  for (QPushButton* button :
       {Control<QPushButton>(w, "BtnIndex"), Control<QPushButton>(w, "BtnFind"),
        Control<QPushButton>(w, "ButTitle"), Control<QPushButton>(w, "BtnReturn"),
        Control<QPushButton>(w, "BtnBack"), Control<QPushButton>(w, "BtnForward")}) {
    SCOPED_TRACE(button->text().toStdString());
    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    QSignalSpy clicked(button, &QPushButton::clicked);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    // The keypad's Enter is a key code of its own, so it is pressed separately and brings the
    // count to two.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_FALSE(button->isDefault());
  }
  // In the text area Enter still breaks the line.
  Control<ByteMemo>(w, "MainMemo")->setFocus();
  QTest::keyClick(Control<ByteMemo>(w, "MainMemo"), Qt::Key_Return);
  // Text() gives a line break as CR LF, although a single key made it.
  EXPECT_EQ(Control<ByteMemo>(w, "MainMemo")->Text(), "\r\n");
}

TEST_F(Layout, OpeningTheEditMenuOrThePopUpRunsItsHandler) {
  TfrmMain& w = Window();
  for (const char* menu : {"mnuEdit", "PopupMenuMemo"}) {
    SCOPED_TRACE(menu);
    // Enabled beforehand, so that finding them disabled proves that the handler ran. Opening
    // either menu must update the items of both.
    for (const char* item : {"mnuUndo", "mnuRedo", "Undo1", "Redo1"})
      Control<QAction>(w, item)->setEnabled(true);
    // popup() emits aboutToShow and returns, whereas exec() would wait here until the menu is
    // closed.
    Control<QMenu>(w, menu)->popup(w.mapToGlobal(QPoint(0, 0)));
    // Nothing to undo or redo in a new notebook.
    for (const char* item : {"mnuUndo", "mnuRedo", "Undo1", "Redo1"})
      EXPECT_FALSE(Control<QAction>(w, item)->isEnabled()) << item;
    // An open pop-up grabs mouse and keyboard, so it is closed before the next one opens.
    Control<QMenu>(w, menu)->hide();
  }
}

}  // namespace
}  // namespace qel::test
