/*
 * Shows proposed changes as a five-column list below two buttons and hands back the user's choice
 * as the dialog's result. The constructor fills the list and sets a first size, which Qt delivers
 * through resizeEvent before showEvent runs. resizeEvent fits the list to the window; showEvent
 * measures the filled columns, so it needs the rows in place, and may then widen and move the
 * window.
 */
#include "platform/change_preview.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>

#include "platform/qt_text.h"

namespace qel {
namespace {

constexpr int kListTop = 24;

}  // namespace

ChangePreview::ChangePreview(QWidget* owner, const QString& caption,
                             const std::vector<ChangeRow>& rows)
    : QDialog(owner) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowTitle(caption);
  if (owner) setFont(owner->font());

  ChangeRows = new QTreeWidget(this);
  ChangeRows->setObjectName(QStringLiteral("ChangeRows"));
  ChangeRows->setRootIsDecorated(false);
  ChangeRows->setUniformRowHeights(true);
  ChangeRows->setSelectionMode(QAbstractItemView::SingleSelection);
  ChangeRows->setHeaderLabels({QStringLiteral("ノート"), QStringLiteral("ページ"),
                               QStringLiteral("行"), QStringLiteral("変更前"),
                               QStringLiteral("変更後")});
  ChangeRows->setAccessibleName(QStringLiteral("変更の一覧"));
  ChangeRows->header()->setStretchLastSection(true);
  for (const ChangeRow& row : rows) {
    // The list owns each item through the parent passed here, so nothing else has to delete it.
    auto* item = new QTreeWidgetItem(
        ChangeRows, {ToQString(row.notebook), ToQString(row.page), QString::number(row.line),
                     ToQString(row.before), ToQString(row.after)});
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  }
  if (ChangeRows->topLevelItemCount() > 0) ChangeRows->setCurrentItem(ChangeRows->topLevelItem(0));

  BtnOK = new QPushButton(QStringLiteral("OK"), this);
  BtnOK->setObjectName(QStringLiteral("BtnOK"));
  // The button's last pixel row overlaps the list, which starts at 24; created after the list, the
  // button lies on top.
  BtnOK->setGeometry(0, 0, 64, 25);
  BtnOK->setDefault(true);
  BtnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnCancel->setGeometry(64, 0, 64, 25);
  BtnCancel->setAutoDefault(false);
  setTabOrder(ChangeRows, BtnOK);
  setTabOrder(BtnOK, BtnCancel);
  connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // An owner 1000 wide gives 920; one 500 wide would give 420, so 480 holds, as it does without an
  // owner.
  resize(std::max(owner ? owner->width() - 80 : 0, 480), 300);
}

void ChangePreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ChangeRows->setGeometry(0, kListTop, width(), height() - kListTop);
}

void ChangePreview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Starts with what the columns cannot use: the frame on both sides and the vertical scroll bar,
  // counted whether or not it shows.
  int wanted = 2 * ChangeRows->frameWidth() + ChangeRows->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < ChangeRows->columnCount(); ++column) {
    ChangeRows->resizeColumnToContents(column);
    wanted += ChangeRows->columnWidth(column);
  }
  // Every column in view, within the screen.
  const QRect area = screen()->availableGeometry();
  // With 1920 pixels available, columns wanting 2000 get a window of 1728.
  if (wanted > width()) resize(std::min(wanted, area.width() * 9 / 10), height());
  const int overhang = frameGeometry().right() - area.right();
  // A frame ending 81 pixels past the right edge moves left by 81, but stops at the screen's left
  // edge.
  if (overhang > 0) move(std::max(area.left(), x() - overhang), y());
}

}  // namespace qel
