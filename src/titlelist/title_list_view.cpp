#include "titlelist/title_list_view.h"

#include <utility>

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
  text_.clear();
  endResetModel();
}

void TitleRows::Append(const std::vector<std::string>& titles, const std::vector<int>& order) {
  if (titles.empty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(titles.size()) - 1);
  std::size_t bytes = 0;
  for (const std::string& title : titles) bytes += title.size();
  text_.reserve(text_.size() + bytes);
  rows_.reserve(rows_.size() + titles.size());
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const std::string& title =
        order.empty() ? titles[i] : titles[static_cast<std::size_t>(order[i])];
    rows_.push_back({text_.size(), title.size()});
    text_ += title;
  }
  endInsertRows();
}

QString TitleRows::Text(int row) const {
  const Row& r = rows_.at(static_cast<std::size_t>(row));
  return ToQString(text_.substr(r.offset, r.length));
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
