#include "titlelist/title_list_view.h"

#include <iterator>
#include <utility>

namespace qel {

int TitleRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TitleRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return Text(index.row());
}

Qt::ItemFlags TitleRows::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void TitleRows::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

void TitleRows::Append(std::vector<QString> rows) {
  if (rows.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  if (rows_.empty()) {
    rows_ = std::move(rows);
  } else {
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
  }
  endInsertRows();
}

void TitleRows::Exchange(int a, int b) {
  std::swap(rows_.at(static_cast<std::size_t>(a)), rows_.at(static_cast<std::size_t>(b)));
  emit dataChanged(index(a), index(a));
  emit dataChanged(index(b), index(b));
}

TitleListView::TitleListView(QWidget* parent) : QListView(parent) {
  setModel(&rows_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Without it the view measures every row: opening a list of 100,000 pages would crawl.
  setUniformItemSizes(true);
}

int TitleListView::currentRow() const { return currentIndex().row(); }

void TitleListView::setCurrentRow(int row) {
  selectionModel()->setCurrentIndex(rows_.index(row), QItemSelectionModel::ClearAndSelect);
}

}  // namespace qel
