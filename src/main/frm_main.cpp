/*
 * Builds the main window and wires it up: buttons, title field, page text, status bar and menus
 * are created first, then named, then connected to the handlers, and only then does FormCreate run
 * with the file from the command line. The member pointers filled in by the creating steps are the
 * state the later ones share, so the order in the constructor matters. Button and menu handlers
 * run inside an error guard, so that an exception does not travel into Qt's event loop.
 * IsOwnShortcut reads back the actions registered on the window to tell whether a key press is one
 * of its shortcuts.
 */
#include "main/frm_main.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <utility>

#include "main/help_viewer.h"
#include "main/japanese_font.h"
#include "main/model_messages.h"
#include "model/card_list.h"
#include "model/history_list.h"
#include "notebook/disk_base.h"
#include "notebook/notebook.h"
#include "platform/byte_line_edit.h"
#include "platform/byte_memo.h"
#include "platform/enter_clicks.h"
#include "platform/error_guard.h"
#include "platform/large_text_view.h"
#include "platform/memo_links.h"
#include "platform/outer_bounds.h"
#include "platform/program_icon.h"

namespace qel {
namespace {

constexpr int StatusBarHeight = 20;

// Without a shortcut the item is reached by the menu alone. One with a shortcut also has to be
// added to the window at the end of CreateMenus, since IsOwnShortcut looks only at the window's
// own actions.
QAction* AddItem(QMenu* menu, const QString& caption, const char* shortcut = nullptr) {
  QAction* item = menu->addAction(caption);
  if (shortcut) {
    item->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    item->setShortcutContext(Qt::WindowShortcut);
  }
  return item;
}

}  // namespace

// CreateMenus hands its popup to MainMemo, and NameControls and ConnectHandlers dereference what
// the first two steps made, so none of these calls can move up.
TfrmMain::TfrmMain(const std::string& commandLineFile, QWidget* parent) : QMainWindow(parent) {
  CreateControls();
  CreateMenus();
  NameControls();
  ConnectHandlers();
  // As late as the messages of the start-up allow, which take it over: it may still be being
  // read.
  setWindowIcon(ProgramIcon());
  // Runs with the handlers already connected, so what it changes in the controls reaches them.
  // Guarded keeps an error here from leaving the constructor; otherwise the destructor, and
  // FormDestroy with it, would not run.
  Guarded([&] { FormCreate(commandLineFile); });
}

// The application filter goes first, so that no event is passed to a window being torn down.
// FormDestroy can still use the child controls: Qt deletes them later, in the base class
// destructor.
TfrmMain::~TfrmMain() {
  qApp->removeEventFilter(this);
  FormDestroy();
}

void TfrmMain::CreateControls() {
  bounds_ = new OuterBounds(*this);
  setWindowTitle(QStringLiteral("QEL"));
  setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

  ClientArea = new QWidget(this);
  // The starting sizes fit together: the status bar begins at 349 and is 20 high, which ends
  // exactly at 369, and it is as wide as the area, 672.
  ClientArea->resize(672, 369);
  setCentralWidget(ClientArea);

  // The hint serves twice, as the status tip shown while the mouse is over the button and as the
  // description for screen readers.
  auto button = [this](int left, const QString& caption, const QString& hint) {
    auto* b = new QPushButton(caption, ClientArea);
    b->setGeometry(left, 0, ButtonWidth, ButtonHeight);
    b->setStatusTip(hint);
    b->setAccessibleDescription(hint);
    ClickOnEnter(*b);
    return b;
  };
  // The left edges go up in steps of 64, from 0 to 320; a button put in between moves those to its
  // right.
  BtnIndex = button(0, QStringLiteral("目次"), QStringLiteral("ファイルの先頭ページへ"));
  BtnFind = button(64, QStringLiteral("検索"), QStringLiteral("文字列検索"));
  ButTitle = button(128, QStringLiteral("タイトル"), QStringLiteral("タイトル一覧"));
  BtnReturn = button(192, QStringLiteral("戻る"), QStringLiteral("前に見たページへ"));
  BtnBack = button(256, QStringLiteral("<<"), QStringLiteral("前のページ"));
  BtnForward = button(320, QStringLiteral(">>"), QStringLiteral("次のページ"));
  // These two captions have no words, so their hint is shown as a tooltip as well.
  BtnBack->setToolTip(BtnBack->statusTip());
  BtnForward->setToolTip(BtnForward->statusTip());
  // Read out, "<<" and ">>" are only symbols.
  BtnBack->setAccessibleName(QStringLiteral("前のページ"));
  BtnForward->setAccessibleName(QStringLiteral("次のページ"));

  // editorFont_ keeps the font as it was chosen, and EditorFont returns it unchanged. What the
  // controls get is the result of FontToDraw, which must not be stored back; SetEditorFont makes
  // the same distinction.
  SetJapaneseFamily(editorFont_, QStringLiteral("ＭＳ ゴシック"));
  editorFont_.setPixelSize(16);
  const QFont editFont = FontToDraw(editorFont_);
  TitleEdit = new ByteLineEdit(ClientArea);
  TitleEdit->setGeometry(0, 24, 385, TitleFieldHeight);
  TitleEdit->setFont(editFont);
  TitleEdit->setStatusTip(QStringLiteral("タイトル入力"));
  TitleEdit->setAccessibleName(QStringLiteral("タイトル"));
  TitleEdit->setAccessibleDescription(TitleEdit->statusTip());

  MainMemo = new ByteMemo(ClientArea);
  MainMemo->setGeometry(0, 48, 489, 233);
  MainMemo->setFont(editFont);
  // Tab is a character of the page here, so it does not move the focus out of the text area; the
  // tab order below starts from the text but is left by other means.
  MainMemo->setTabChangesFocus(false);
  MainMemo->setAccessibleName(QStringLiteral("本文"));
  MainMemo->LargeView()->setAccessibleName(QStringLiteral("本文"));
  // Agrees with mnuWordWrap, which starts unchecked. mnuWordWrapClick goes by the state of the
  // text area, so a different start here would show a wrong mark until the first click.
  MainMemo->SetWordWrap(false);
  MainMemoLinks = new MemoLinks(MainMemo);

  StatusBar = new QStatusBar(ClientArea);
  StatusBar->setGeometry(0, 349, 672, StatusBarHeight);
  StatusBar->setFixedHeight(StatusBarHeight);
  StatusBar->setFont(JapaneseFont(QStringLiteral("ＭＳ ゴシック"), 12));
  StatusBar->setAccessibleName(QStringLiteral("ステータスバー"));
  // One row for each entry of StatusPanels, in the same order: LoadFinished writes the position
  // into entry 0. The text column is read as Latin-1 and must stay plain ASCII, while the
  // descriptions are read as UTF-8.
  const struct {
    int width;
    Qt::Alignment alignment;
    const char* text;
    const char* description;
  } panels[] = {{70, Qt::AlignRight, "000 : 000", "ページの位置とページ数"},
                {70, Qt::AlignRight, "ID: 000", "ページ ID"},
                {50, Qt::AlignLeft, "", "ヒント"}};
  // The bound is the size of StatusPanels, not of the table, so an entry added there needs a row
  // here too, or the loop reads past the end.
  for (size_t i = 0; i < StatusPanels.size(); ++i) {
    auto* panel = new QLabel(QString::fromLatin1(panels[i].text), StatusBar);
    panel->setAccessibleDescription(QString::fromUtf8(panels[i].description));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(panels[i].alignment | Qt::AlignVCenter);
    // The hint panel takes the rest of the bar: hints are longer than the numbers beside it.
    const bool hints = i + 1 == StatusPanels.size();
    // Of a bar 672 wide the first two panels take 70 each and never grow; the last has only a
    // minimum of 50, and its stretch of 1 gives it what is left.
    if (hints) {
      panel->setMinimumWidth(panels[i].width);
    } else {
      panel->setFixedWidth(panels[i].width);
    }
    StatusBar->addWidget(panel, hints ? 1 : 0);
    StatusPanels[i] = panel;
  }

  // The text area was created after the buttons and the title field, so the order of creation
  // would put it last; this chain puts it first, then the title, then the buttons from left to
  // right.
  setTabOrder(MainMemo, TitleEdit);
  setTabOrder(TitleEdit, BtnIndex);
  setTabOrder(BtnIndex, BtnFind);
  setTabOrder(BtnFind, ButTitle);
  setTabOrder(ButTitle, BtnReturn);
  setTabOrder(BtnReturn, BtnBack);
  setTabOrder(BtnBack, BtnForward);
  // Typing right after the start goes into the page.
  MainMemo->setFocus();
}

// Needs MainMemo, which receives the popup menu at the end. Items that appear in two places are
// separate actions with a common handler, so a change of state has to be made on both, as
// ShowUndoState does for undo and redo.
void TfrmMain::CreateMenus() {
  MainMenu = new QMenuBar(this);
  setMenuBar(MainMenu);

  mnuFile = MainMenu->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
  mnuNew = AddItem(mnuFile, QStringLiteral("新規作成(&N)"), "Ctrl+N");
  mnuOpen = AddItem(mnuFile, QStringLiteral("開く(&O)..."), "Ctrl+O");
  mnuSave = AddItem(mnuFile, QStringLiteral("上書き保存(&S)"), "Ctrl+S");
  mnuSaveAs = AddItem(mnuFile, QStringLiteral("名前を付けて保存(&A)..."));
  mnuRename = AddItem(mnuFile, QStringLiteral("ノートの名前を変更(&R)..."));
  mnuRename->setStatusTip(QStringLiteral("ノートの名前を変え、このノートへのリンクを書き換える"));
  N14 = mnuFile->addSeparator();
  mnuRecent = mnuFile->addMenu(QStringLiteral("最近使ったファイル(&F)"));
  // There is nothing to choose from yet, so the submenu cannot be opened.
  mnuRecent->setEnabled(false);
  N1 = mnuFile->addSeparator();
  mnuExit = AddItem(mnuFile, QStringLiteral("終了(&X)"));

  mnuEdit = MainMenu->addMenu(QStringLiteral("編集(&E)"));
  mnuUndo = AddItem(mnuEdit, QStringLiteral("元に戻す(&U)"), "Ctrl+Z");
  mnuRedo = AddItem(mnuEdit, QStringLiteral("やり直し(&R)"), "Ctrl+Y");
  // setShortcuts replaces the list, so Ctrl+Y is repeated here; left out, it would be lost. The
  // first entry is the one the menu shows.
  mnuRedo->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
  N2 = mnuEdit->addSeparator();
  mnuCopy = AddItem(mnuEdit, QStringLiteral("コピー(&C)"));
  mnuCut = AddItem(mnuEdit, QStringLiteral("切り取り(&T)"));
  mnuPaste = AddItem(mnuEdit, QStringLiteral("張り付け(&P)"));
  N3 = mnuEdit->addSeparator();
  mnuSelectAll = AddItem(mnuEdit, QStringLiteral("すべて範囲を選択(&A)"));
  N5 = mnuEdit->addSeparator();
  mnuFind = AddItem(mnuEdit, QStringLiteral("検索..."), "Ctrl+F");
  mnuFindNext = AddItem(mnuEdit, QStringLiteral("次を検索"), "F3");
  mnuFindAll = AddItem(mnuEdit, QStringLiteral("すべて検索..."), "Ctrl+Shift+F");
  N6 = mnuEdit->addSeparator();
  // Two separators would otherwise stand with only the find items between them and a lone 置換
  // below.
  N6->setVisible(false);
  N6->setEnabled(false);
  mnuReplace = AddItem(mnuEdit, QStringLiteral("置換"));

  KJ1 = MainMenu->addMenu(QStringLiteral("ジャンプ(&J)"));
  Contents1 = AddItem(KJ1, QStringLiteral("目次"));
  K4 = AddItem(KJ1, QStringLiteral("戻る"), "Ctrl+R");
  K5 = AddItem(KJ1, QStringLiteral("次のページ"), "Ctrl+G");
  K6 = AddItem(KJ1, QStringLiteral("前のページ"), "Ctrl+B");
  mnuJumpLink = AddItem(KJ1, QStringLiteral("リンク先へ"), "Ctrl+E");
  mnuTitleFocus = AddItem(KJ1, QStringLiteral("タイトルと本文の切り替え"), "Ctrl+T");

  KP1 = MainMenu->addMenu(QStringLiteral("ページ(&P)"));
  mnuPageAdd = AddItem(KP1, QStringLiteral("ページ追加"));
  mnuPageDel = AddItem(KP1, QStringLiteral("ページ削除"));
  mnuPageEdit = AddItem(KP1, QStringLiteral("ページ編集"));

  K1 = MainMenu->addMenu(QStringLiteral("リンク(&L)"));
  mnuLinkInsert = AddItem(K1, QStringLiteral("リンク貼り付け..."));
  mnuLinksHere = AddItem(K1, QStringLiteral("このページへのリンク..."));
  mnuLinkCheck = AddItem(K1, QStringLiteral("リンクの確認..."));

  mnuMark = MainMenu->addMenu(QStringLiteral("しおり(&M)"));
  mnuAddMark = AddItem(mnuMark, QStringLiteral("しおりに追加"));
  N4 = mnuMark->addSeparator();
  // The whole bookmark menu is taken off the menu bar and disabled, though its items are created,
  // named and connected like the others, so the pointers stay valid.
  mnuMark->menuAction()->setVisible(false);
  mnuMark->menuAction()->setEnabled(false);
  mnuMark->setEnabled(false);

  KS1 = MainMenu->addMenu(QStringLiteral("設定(&S)"));
  mnuWordWrap = AddItem(KS1, QStringLiteral("右端で折り返す"));
  mnuWordWrap->setCheckable(true);
  N13 = KS1->addSeparator();
  mnuZoomIn = AddItem(KS1, QStringLiteral("拡大"), "Ctrl++");
  // On many keyboards plus is typed with Shift on the equals key; the second sequence lets the key
  // work without Shift.
  mnuZoomIn->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
  mnuZoomOut = AddItem(KS1, QStringLiteral("縮小"), "Ctrl+-");
  mnuZoomReset = AddItem(KS1, QStringLiteral("元の大きさ"), "Ctrl+0");
  N8 = KS1->addSeparator();
  mnuSetGeneral = AddItem(KS1, QStringLiteral("全般の設定..."));

  mnuHelp = MainMenu->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  mnuContents = AddItem(mnuHelp, QStringLiteral("目次(&C)"));
  N7 = mnuHelp->addSeparator();
  mnuAbout = AddItem(mnuHelp, QStringLiteral("バージョン情報(&A)..."));

  // Shortcuts of actions that only sit in a closed menu would depend on the menu bar; on the
  // window itself they work from every control, the title field included.
  for (QAction* item : {mnuNew, mnuOpen, mnuSave, mnuUndo, mnuRedo, mnuFind, mnuFindNext, K4, K5,
                        K6, mnuJumpLink, mnuTitleFocus, mnuZoomIn, mnuZoomOut, mnuZoomReset}) {
    addAction(item);
  }
  // Registered on the window for the same reason as the items above, and so also seen by
  // IsOwnShortcut.
  addAction(mnuFindAll);

  // These items carry no shortcuts: the same keys on two actions of one window would be ambiguous
  // to Qt, and neither would be triggered.
  PopupMenuMemo = new QMenu(this);
  mnuLinkJump = AddItem(PopupMenuMemo, QStringLiteral("リンク先へジャンプ"));
  N12 = PopupMenuMemo->addSeparator();
  Undo1 = AddItem(PopupMenuMemo, QStringLiteral("元に戻す"));
  Redo1 = AddItem(PopupMenuMemo, QStringLiteral("やり直し"));
  N9 = PopupMenuMemo->addSeparator();
  K2 = AddItem(PopupMenuMemo, QStringLiteral("コピー"));
  Cut1 = AddItem(PopupMenuMemo, QStringLiteral("切り取り"));
  K3 = AddItem(PopupMenuMemo, QStringLiteral("張り付け"));
  N10 = PopupMenuMemo->addSeparator();
  SelectAll1 = AddItem(PopupMenuMemo, QStringLiteral("すべて選択"));
  MainMemo->SetPopupMenu(PopupMenuMemo);
}

// Each control is known by its own name, to tests as to Qt's tools.
void TfrmMain::NameControls() {
  const std::pair<QObject*, const char*> controls[] = {
      {ClientArea, "ClientArea"},
      {BtnIndex, "BtnIndex"},
      {BtnFind, "BtnFind"},
      {ButTitle, "ButTitle"},
      {BtnReturn, "BtnReturn"},
      {BtnBack, "BtnBack"},
      {BtnForward, "BtnForward"},
      {TitleEdit, "TitleEdit"},
      {MainMemo, "MainMemo"},
      {StatusBar, "StatusBar"},
      {MainMenu, "MainMenu"},
      {mnuFile, "mnuFile"},
      {mnuNew, "mnuNew"},
      {mnuOpen, "mnuOpen"},
      {mnuSave, "mnuSave"},
      {mnuSaveAs, "mnuSaveAs"},
      {mnuRename, "mnuRename"},
      {N14, "N14"},
      {mnuRecent, "mnuRecent"},
      {N1, "N1"},
      {mnuExit, "mnuExit"},
      {mnuEdit, "mnuEdit"},
      {mnuUndo, "mnuUndo"},
      {mnuRedo, "mnuRedo"},
      {N2, "N2"},
      {mnuCopy, "mnuCopy"},
      {mnuCut, "mnuCut"},
      {mnuPaste, "mnuPaste"},
      {N3, "N3"},
      {mnuSelectAll, "mnuSelectAll"},
      {N5, "N5"},
      {mnuFind, "mnuFind"},
      {mnuFindNext, "mnuFindNext"},
      {mnuFindAll, "mnuFindAll"},
      {N6, "N6"},
      {mnuReplace, "mnuReplace"},
      {KJ1, "KJ1"},
      {Contents1, "Contents1"},
      {K4, "K4"},
      {K5, "K5"},
      {K6, "K6"},
      {mnuJumpLink, "mnuJumpLink"},
      {mnuTitleFocus, "mnuTitleFocus"},
      {KP1, "KP1"},
      {mnuPageAdd, "mnuPageAdd"},
      {mnuPageDel, "mnuPageDel"},
      {mnuPageEdit, "mnuPageEdit"},
      {K1, "K1"},
      {mnuLinkInsert, "mnuLinkInsert"},
      {mnuLinksHere, "mnuLinksHere"},
      {mnuLinkCheck, "mnuLinkCheck"},
      {mnuMark, "mnuMark"},
      {mnuAddMark, "mnuAddMark"},
      {N4, "N4"},
      {KS1, "KS1"},
      {mnuWordWrap, "mnuWordWrap"},
      {N13, "N13"},
      {mnuZoomIn, "mnuZoomIn"},
      {mnuZoomOut, "mnuZoomOut"},
      {mnuZoomReset, "mnuZoomReset"},
      {N8, "N8"},
      {mnuSetGeneral, "mnuSetGeneral"},
      {mnuHelp, "mnuHelp"},
      {mnuContents, "mnuContents"},
      {N7, "N7"},
      {mnuAbout, "mnuAbout"},
      {PopupMenuMemo, "PopupMenuMemo"},
      {mnuLinkJump, "mnuLinkJump"},
      {N12, "N12"},
      {Undo1, "Undo1"},
      {Redo1, "Redo1"},
      {N9, "N9"},
      {K2, "K2"},
      {Cut1, "Cut1"},
      {K3, "K3"},
      {N10, "N10"},
      {SelectAll1, "SelectAll1"},
  };
  // Every pointer in the table is dereferenced, so a control listed here must have been created by
  // then.
  for (const auto& [control, name] : controls) control->setObjectName(QLatin1String(name));
  for (size_t i = 0; i < StatusPanels.size(); ++i)
    StatusPanels[i]->setObjectName(QStringLiteral("StatusPanels[%1]").arg(i));
}

// Tells whether a key pressed in the target would trigger an action of this window. With undo
// enabled, Ctrl+Z is the window's own in the text area but not in the title field.
bool TfrmMain::IsOwnShortcut(QObject* target, const QKeyEvent& key) const {
  auto* widget = qobject_cast<QWidget*>(target);
  // Targets that are not widgets, and widgets in another window such as a dialog, are not
  // concerned by these shortcuts.
  if (!widget || widget->window() != this) return false;
  const QKeySequence pressed(key.keyCombination());
  for (const QAction* item : actions()) {
    // The title field undoes its own typing while it has the focus.
    if (target == TitleEdit && (item == mnuUndo || item == mnuRedo)) continue;
    // The full list is searched, so Ctrl+Shift+Z counts for redo as Ctrl+Y does. A disabled item
    // does not claim its keys.
    if (item->isEnabled() && item->shortcuts().contains(pressed)) return true;
  }
  return false;
}

void TfrmMain::ConnectHandlers() {
  const struct {
    QPushButton* button;
    void (TfrmMain::*handler)();
  } buttons[] = {
      {BtnIndex, &TfrmMain::BtnIndexClick}, {BtnFind, &TfrmMain::BtnFindClick},
      {ButTitle, &TfrmMain::ButTitleClick}, {BtnReturn, &TfrmMain::BtnReturnClick},
      {BtnBack, &TfrmMain::BtnBackClick},   {BtnForward, &TfrmMain::BtnForwardClick},
  };
  for (const auto& [button, handler] : buttons) {
    // Qt does not support exceptions thrown out of a slot, hence the guard around each handler.
    connect(button, &QPushButton::clicked, this, GuardedSlot(this, handler));
  }

  // Several items may share a handler: the popup items use those of the Edit menu, and the jump
  // items those of the buttons, so a button and its menu item cannot drift apart.
  const struct {
    QAction* item;
    void (TfrmMain::*handler)();
  } items[] = {
      {mnuNew, &TfrmMain::mnuNewClick},
      {mnuOpen, &TfrmMain::mnuOpenClick},
      {mnuSave, &TfrmMain::mnuSaveClick},
      {mnuSaveAs, &TfrmMain::mnuSaveAsClick},
      {mnuRename, &TfrmMain::mnuRenameClick},
      {mnuExit, &TfrmMain::mnuExitClick},
      {mnuUndo, &TfrmMain::mnuUndoClick},
      {mnuRedo, &TfrmMain::mnuRedoClick},
      {mnuCopy, &TfrmMain::mnuCopyClick},
      {mnuCut, &TfrmMain::mnuCutClick},
      {mnuPaste, &TfrmMain::mnuPasteClick},
      {mnuSelectAll, &TfrmMain::mnuSelectAllClick},
      {mnuFind, &TfrmMain::mnuFindClick},
      {mnuFindNext, &TfrmMain::mnuFindNextClick},
      {mnuFindAll, &TfrmMain::mnuFindAllClick},
      {mnuReplace, &TfrmMain::mnuReplaceClick},
      {Contents1, &TfrmMain::BtnIndexClick},
      {K4, &TfrmMain::BtnReturnClick},
      {K5, &TfrmMain::BtnForwardClick},
      {K6, &TfrmMain::BtnBackClick},
      {mnuJumpLink, &TfrmMain::mnuJumpLinkClick},
      {mnuTitleFocus, &TfrmMain::mnuTitleFocusClick},
      {mnuPageAdd, &TfrmMain::mnuPageAddClick},
      {mnuPageDel, &TfrmMain::mnuPageDelClick},
      {mnuPageEdit, &TfrmMain::mnuPageEditClick},
      {mnuLinkInsert, &TfrmMain::mnuLinkInsertClick},
      {mnuLinksHere, &TfrmMain::mnuLinksHereClick},
      {mnuLinkCheck, &TfrmMain::mnuLinkCheckClick},
      {mnuAddMark, &TfrmMain::mnuAddMarkClick},
      {mnuWordWrap, &TfrmMain::mnuWordWrapClick},
      {mnuZoomIn, &TfrmMain::mnuZoomInClick},
      {mnuZoomOut, &TfrmMain::mnuZoomOutClick},
      {mnuZoomReset, &TfrmMain::mnuZoomResetClick},
      {mnuSetGeneral, &TfrmMain::mnuSetGeneralClick},
      {mnuContents, &TfrmMain::mnuContentsClick},
      {mnuAbout, &TfrmMain::mnuAboutClick},
      {mnuLinkJump, &TfrmMain::mnuLinkJumpClick},
      {Undo1, &TfrmMain::mnuUndoClick},
      {Redo1, &TfrmMain::mnuRedoClick},
      {K2, &TfrmMain::mnuCopyClick},
      {Cut1, &TfrmMain::mnuCutClick},
      {K3, &TfrmMain::mnuPasteClick},
      {SelectAll1, &TfrmMain::mnuSelectAllClick},
  };
  for (const auto& [item, handler] : items) {
    connect(item, &QAction::triggered, this, GuardedSlot(this, handler));
  }

  connect(MainMemo, &QPlainTextEdit::textChanged, this, &TfrmMain::ShowModifiedMark);
  // textChanged also comes when the program sets the text, as when another page is shown;
  // textEdited, below, comes only from the user's editing.
  connect(TitleEdit, &QLineEdit::textChanged, this, &TfrmMain::ShowModifiedMark);
  connect(TitleEdit, &QLineEdit::textEdited, this, &TfrmMain::ShowModifiedMark);
  // Both menus refresh the undo and redo items just before they open, the popup through the same
  // handler as the Edit menu.
  connect(mnuEdit, &QMenu::aboutToShow, this, GuardedSlot(this, &TfrmMain::mnuEditClick));
  connect(PopupMenuMemo, &QMenu::aboutToShow, this, GuardedSlot(this, &TfrmMain::mnuEditClick));
  // MemoEdited first stores a title edit still pending, then records the typing, so undo takes the
  // two back in the reverse of the order they were made. The lambda passes on the arguments of the
  // signal.
  connect(MainMemo, &ByteMemo::Edited, this,
          [this](const std::vector<Splice>& splices, EditKind kind) {
            Guarded([&] { MemoEdited(splices, kind); });
          });
  // A title edit is not yet in the notebook's history, but undo must be offered and redo withdrawn
  // at once; ShowUndoState sees it by the field's modified flag.
  connect(TitleEdit, &QLineEdit::textEdited, this, &TfrmMain::ShowUndoState);
  connect(MainMemo, &ByteMemo::MouseDown, this,
          [this](Qt::MouseButton button) { Guarded([&] { MainMemoMouseDown(button); }); });
  WatchLinkEnds();
  connect(MainMemoLinks, &MemoLinks::LinkClicked, this,
          [this](const std::string& link) { Guarded([&] { FollowLink(link); }); });
}

}  // namespace qel
