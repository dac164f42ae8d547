/*
 * A dialog that lists links, one row each, and closes with the chosen row's index in ChosenRow, or
 * rewrites rows in place. Rows come from AddRow; OfferUpdate adds the two update buttons and the
 * callbacks behind them. A row's index means the same in the tree, in updatable_ and in the
 * callbacks, so the rows must keep the order in which they were added. EnableUpdate brings the
 * buttons in line with updatable_ after each change of row or flag.
 */
#include "navigation/frm_link_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>

#include "main/frm_main.h"
#include "main/japanese_font.h"
#include "platform/error_guard.h"

namespace qel {
namespace {

constexpr int kListTop = 24;

QPushButton* CreateButton(QWidget* parent, const QString& caption, int left, int width = 64) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(left, 0, width, 25);
  // Enter belongs to the list, as in the title list window.
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace

TfrmLinkList::TfrmLinkList(TfrmMain& main, const QString& caption, const QStringList& columns)
    : QDialog(&main) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(caption);
  setFont(main.font());

  LinkRows = new QTreeWidget(this);
  LinkRows->setRootIsDecorated(false);
  LinkRows->setUniformRowHeights(true);
  LinkRows->setSelectionMode(QAbstractItemView::SingleSelection);
  LinkRows->setHeaderLabels(columns);
  LinkRows->setAccessibleName(QStringLiteral("リンクの一覧"));
  LinkRows->setFont(FontToDraw(main.EditorFont()));
  LinkRows->header()->setStretchLastSection(true);
  // Lets eventFilter see Enter before the list does.
  LinkRows->installEventFilter(this);

  btnExit = CreateButton(this, QStringLiteral("終了"), 0);
  BtnJump = CreateButton(this, QStringLiteral("ジャンプ"), 64);
  setTabOrder(LinkRows, btnExit);
  setTabOrder(btnExit, BtnJump);

  connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
  connect(BtnJump, &QPushButton::clicked, this, GuardedSlot(this, &TfrmLinkList::BtnJumpClick));
  connect(LinkRows, &QTreeWidget::itemDoubleClicked, this,
          GuardedSlot(this, &TfrmLinkList::BtnJumpClick));

  // Wide enough for a title and its line, over the main window.
  resize(std::max(main.width() - 80, 480), 300);
}

void TfrmLinkList::AddRow(const QStringList& texts) {
  // Constructing the item with the tree as its parent appends it. The first row becomes current,
  // so that jumping works without a click.
  auto* row = new QTreeWidgetItem(LinkRows, texts);
  if (LinkRows->topLevelItemCount() == 1) LinkRows->setCurrentItem(row);
}

// updatable needs one entry for each row: a current row beyond its end makes at() throw. Call this
// before the dialog is shown, because Qt does not show children that are added to a visible widget
// by itself.
void TfrmLinkList::OfferUpdate(std::vector<bool> updatable,
                               std::function<QStringList(int row)> update,
                               std::function<void(const std::function<void()>&)> together) {
  updatable_ = std::move(updatable);
  update_ = std::move(update);
  together_ = std::move(together);
  BtnUpdate = CreateButton(this, QStringLiteral("更新(&U)"), 128);
  BtnUpdate->setObjectName(QStringLiteral("BtnUpdate"));
  BtnUpdate->setStatusTip(QStringLiteral("リンクの前のタイトルをリンク先の今のタイトルにする"));
  BtnUpdateAll = CreateButton(this, QStringLiteral("すべて更新(&A)"), 192, 96);
  BtnUpdateAll->setObjectName(QStringLiteral("BtnUpdateAll"));
  BtnUpdateAll->setStatusTip(QStringLiteral("一覧のタイトルをすべてリンク先の今のタイトルにする"));
  setTabOrder(BtnJump, BtnUpdate);
  setTabOrder(BtnUpdate, BtnUpdateAll);
  connect(BtnUpdate, &QPushButton::clicked, this, GuardedSlot(this, &TfrmLinkList::BtnUpdateClick));
  connect(BtnUpdateAll, &QPushButton::clicked, this,
          GuardedSlot(this, &TfrmLinkList::BtnUpdateAllClick));
  // Connected here and not in the constructor, because EnableUpdate uses buttons that exist only
  // from now on. The call after it sets their first state, as the current row was chosen earlier.
  connect(LinkRows, &QTreeWidget::currentItemChanged, this, [this] { EnableUpdate(); });
  EnableUpdate();
}

void TfrmLinkList::EnableUpdate() {
  // Without a current row the index is -1, and the test below then stops before at() is reached.
  const int current = LinkRows->indexOfTopLevelItem(LinkRows->currentItem());
  BtnUpdate->setEnabled(current >= 0 && updatable_.at(static_cast<std::size_t>(current)));
  BtnUpdateAll->setEnabled(std::find(updatable_.begin(), updatable_.end(), true) !=
                           updatable_.end());
}

void TfrmLinkList::UpdateRow(int row) {
  // The callback runs first: if it throws, the row keeps its texts and its flag.
  const QStringList texts = update_(row);
  QTreeWidgetItem* item = LinkRows->topLevelItem(row);
  // Columns beyond the texts returned stay as they are.
  for (int column = 0; column < texts.size(); ++column) item->setText(column, texts[column]);
  // A row is updated once; its flag is never set again here.
  updatable_.at(static_cast<std::size_t>(row)) = false;
}

void TfrmLinkList::BtnUpdateClick() {
  const int current = LinkRows->indexOfTopLevelItem(LinkRows->currentItem());
  if (current >= 0 && updatable_.at(static_cast<std::size_t>(current))) UpdateRow(current);
  EnableUpdate();
}

void TfrmLinkList::BtnUpdateAllClick() {
  // The whole loop is handed to together_ as one function, so the caller can wrap all the updates
  // in a single step. Rows whose flag is already down are passed over.
  together_([this] {
    for (std::size_t row = 0; row < updatable_.size(); ++row) {
      if (updatable_[row]) UpdateRow(static_cast<int>(row));
    }
  });
  EnableUpdate();
}

void TfrmLinkList::BtnJumpClick() {
  QTreeWidgetItem* item = LinkRows->currentItem();
  // In Qt the current item can be unselected, for instance after a Ctrl+click on it; then nothing
  // is chosen and the dialog stays open.
  if (!item || !item->isSelected()) return;
  // Must be set before close(), so that the choice is in place when the dialog ends.
  ChosenRow = LinkRows->indexOfTopLevelItem(item);
  close();
}

bool TfrmLinkList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LinkRows && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Guarded([this] { BtnJumpClick(); });
      // The key stops here, so neither the tree nor the dialog acts on it a second time.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmLinkList::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The list takes all the space under the button row, whatever the size.
  LinkRows->setGeometry(0, kListTop, width(), height() - kListTop);
}

void TfrmLinkList::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Counts the frame and the vertical scroll bar too; with the columns alone, the last one would
  // not fit whole.
  int wanted = 2 * LinkRows->frameWidth() + LinkRows->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < LinkRows->columnCount(); ++column) {
    LinkRows->resizeColumnToContents(column);
    wanted += LinkRows->columnWidth(column);
  }
  // Every column in view, within the screen.
  const QRect area = screen()->availableGeometry();
  // Only ever widens the window, and to nine tenths of the screen at most: 1728 on a screen 1920
  // wide.
  if (wanted > width()) resize(std::min(wanted, area.width() * 9 / 10), height());
  // Placed over the main window before it grew: drawn back so that it ends on the screen.
  const int overhang = frameGeometry().right() - area.right();
  // If the frame ends at 2019 and the screen at 1919, the window moves 100 to the left, but not
  // past the screen's left edge.
  if (overhang > 0) move(std::max(area.left(), x() - overhang), y());
}

}  // namespace qel
