#include "titlelist/frm_list.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <optional>
#include <utility>

#include "main/frm_main.h"
#include "main/japanese_font.h"
#include "model/card_list.h"
#include "platform/enter_clicks.h"
#include "platform/error_guard.h"
#include "platform/outer_bounds.h"
#include "platform/qt_text.h"
#include "titlelist/link_text.h"
#include "titlelist/title_list_view.h"
#include "titlelist/title_order.h"

namespace qel {
namespace {

constexpr int kListTop = 24;

QPushButton* CreateButton(QWidget* parent, const char* caption, int left, int top) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setGeometry(left, top, 64, 25);
  // No button may take Enter as the dialog's default: in the list it belongs to the list.
  ClickOnEnter(*button);
  return button;
}

void SetHint(QWidget* control, const char* hint) {
  control->setToolTip(QString::fromUtf8(hint));
  control->setStatusTip(QString::fromUtf8(hint));
  control->setAccessibleDescription(QString::fromUtf8(hint));
}

}  // namespace

TfrmList::TfrmList(TfrmMain& main) : QDialog(&main), main_(main), bounds_(new OuterBounds(*this)) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("リストフォーム"));
  setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
  CreateControls();
  CreatePopupMenu();
  ConnectHandlers();
  setGeometry(271, 130, 328, 372);
}

TfrmList::~TfrmList() = default;

void TfrmList::CreateControls() {
  TitleList = new TitleListView(this);
  TitleList->setGeometry(0, kListTop, 289, 169);
  TitleList->setFont(JapaneseFont(QStringLiteral("ＭＳ Ｐゴシック"), 15));
  TitleList->setContextMenuPolicy(Qt::CustomContextMenu);
  TitleList->setAccessibleName(QStringLiteral("ページのタイトル"));
  TitleList->installEventFilter(this);

  btnExit = CreateButton(this, "終了", 0, 0);
  BtnCopy = CreateButton(this, "コピー", 128, 24);
  BtnJump = CreateButton(this, "ジャンプ", 64, 0);
  BtnInsert = CreateButton(this, "貼り込み", 64, 24);
  BtnDown = CreateButton(this, "下へ", 128, 48);
  BtnUp = CreateButton(this, "上へ", 64, 48);
  SetHint(BtnInsert, "カーソル位置へリンクを貼り込みます");
  SetHint(BtnCopy, "リンクをクリップボードにコピー");
  for (QPushButton* button : {BtnCopy, BtnJump, BtnInsert, BtnDown, BtnUp}) {
    button->setVisible(false);
    button->setEnabled(false);
  }

  setTabOrder(TitleList, btnExit);
  setTabOrder(btnExit, BtnCopy);
  setTabOrder(BtnCopy, BtnJump);
  setTabOrder(BtnJump, BtnInsert);
  setTabOrder(BtnInsert, BtnDown);
  setTabOrder(BtnDown, BtnUp);
}

void TfrmList::CreatePopupMenu() {
  ListPopupMenu = new QMenu(this);
  mnuInsert = ListPopupMenu->addAction(QStringLiteral("貼り込み"));
  mnuCopy = ListPopupMenu->addAction(QStringLiteral("コピー"));
  mnuJump = ListPopupMenu->addAction(QStringLiteral("ジャンプ"));
}

void TfrmList::ConnectHandlers() {
  connect(btnExit, &QPushButton::clicked, this, GuardedSlot(this, &TfrmList::btnExitClick));
  connect(BtnInsert, &QPushButton::clicked, this, GuardedSlot(this, &TfrmList::BtnInsertClick));
  connect(BtnCopy, &QPushButton::clicked, this, GuardedSlot(this, &TfrmList::BtnCopyClick));
  connect(BtnJump, &QPushButton::clicked, this, GuardedSlot(this, &TfrmList::BtnJumpClick));
  connect(BtnUp, &QPushButton::clicked, this, GuardedSlot(this, &TfrmList::BtnUpClick));
  connect(BtnDown, &QPushButton::clicked, this, GuardedSlot(this, &TfrmList::BtnDownClick));
  connect(mnuInsert, &QAction::triggered, this, GuardedSlot(this, &TfrmList::BtnInsertClick));
  connect(mnuCopy, &QAction::triggered, this, GuardedSlot(this, &TfrmList::BtnCopyClick));
  connect(mnuJump, &QAction::triggered, this, GuardedSlot(this, &TfrmList::BtnJumpClick));
  connect(TitleList, &QAbstractItemView::doubleClicked, this,
          GuardedSlot(this, &TfrmList::TitleListDblClick));
  connect(TitleList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    ListPopupMenu->popup(TitleList->viewport()->mapToGlobal(pos));
  });
}

void TfrmList::ClearRows() {
  TitleList->Rows().Clear();
  ids_.clear();
  filePart_.clear();
}

void TfrmList::AddRows(std::shared_ptr<const TextList> titles, std::vector<int32_t> ids,
                       std::string filePart) {
  static const std::vector<int> pageOrder;
  const std::vector<int>& order = Sorted ? SortedTitleOrder(titles) : pageOrder;
  TitleList->Rows().Set(std::move(titles), order);
  ids_ = std::move(ids);
  filePart_ = std::move(filePart);
}

std::string TfrmList::RowLink(int row) const {
  const TitleRows& rows = TitleList->Rows();
  return LinkText(std::string(rows.Title(row)), filePart_,
                  ids_.at(static_cast<std::size_t>(rows.Position(row))));
}

std::vector<std::string> TfrmList::Links() const {
  std::vector<std::string> links;
  for (int row = 0; row < TitleList->count(); ++row) links.push_back(RowLink(row));
  return links;
}

int TfrmList::SelectedRow() const {
  const QModelIndex current = TitleList->currentIndex();
  return current.isValid() && TitleList->selectionModel()->isSelected(current) ? current.row() : -1;
}

void TfrmList::SetBounds(const QRect& frame) { bounds_->Set(frame); }

QRect TfrmList::Bounds() const { return bounds_->Get(); }

void TfrmList::btnExitClick() { close(); }

void TfrmList::BtnInsertClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  main_.InsertAtCaret(RowLink(row));
  close();
}

void TfrmList::BtnCopyClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  QGuiApplication::clipboard()->setText(ToQString(RowLink(row)));
  close();
}

void TfrmList::BtnJumpClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  // The row's own page: titles need not be unique.
  const std::optional<int32_t> id = LinkTextID(RowLink(row));
  if (id) main_.ShowPage(main_.Pages().IndexOfID(*id), true);
  close();
}

void TfrmList::TitleListDblClick() {
  if (ListMode == InsertMode) {
    BtnInsertClick();
  } else if (ListMode == JumpMode) {
    BtnJumpClick();
  }
}

void TfrmList::TitleListKeyPress(char key) {
  if (key == '\r') TitleListDblClick();
}

void TfrmList::FormResize() { TitleList->setGeometry(0, kListTop, width(), height() - kListTop); }

void TfrmList::BtnUpClick() {
  const int row = SelectedRow();
  if (row <= 0) return;
  MovePage(row, row - 1);
}

void TfrmList::BtnDownClick() {
  const int row = SelectedRow();
  if (row < 0 || row >= TitleList->count() - 1) return;
  MovePage(row, row + 1);
}

void TfrmList::MovePage(int from, int to) {
  TitleList->Rows().Exchange(from, to);
  TitleList->setCurrentRow(to);
  main_.MovePage(from, to);
}

void TfrmList::FormShow() {
  TitleList->setFont(FontToDraw(main_.EditorFont()));
  // The list has the keyboard from the start, with its first row selected: Enter acts on it at
  // once.
  TitleList->setFocus();
  if (SelectedRow() < 0 && TitleList->count() > 0) TitleList->setCurrentRow(0);
}

bool TfrmList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TitleList && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Guarded([this] { TitleListKeyPress('\r'); });
    } else if (key->text().size() == 1 && key->text()[0].unicode() < 0x80) {
      const char typed = static_cast<char>(key->text()[0].unicode());
      Guarded([this, typed] { TitleListKeyPress(typed); });
    }
  }
  // The list's own handling follows in every case: it selects the next row that begins with
  // a typed character.
  return QDialog::eventFilter(watched, event);
}

void TfrmList::keyPressEvent(QKeyEvent* event) {
  // Escape closes the window as 終了 does, keeping its bounds for the next time.
  if (event->matches(QKeySequence::Cancel)) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmList::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Guarded([this] { FormResize(); });
}

void TfrmList::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Guarded([this] { FormShow(); });
}

}  // namespace qel
