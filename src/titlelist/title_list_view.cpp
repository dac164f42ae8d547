#include "titlelist/title_list_view.h"

#include "platform/qt_text.h"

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

void TitleRows::Append(const TextList& titles, const std::vector<int>& order) {
  if (titles.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(titles.size()) - 1);
  for (std::size_t i = 0; i < titles.size(); ++i) {
    rows_.push_back(titles[order.empty() ? i : static_cast<std::size_t>(order[i])]);
  }
  endInsertRows();
}

QString TitleRows::Text(int row) const {
  return ToQString(std::string(rows_.at(static_cast<std::size_t>(row))));
}

void TitleRows::Exchange(int a, int b) {
  rows_.Exchange(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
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
