#include "titlelist/title_list_view.h"

#include <numeric>
#include <utility>

#include "platform/qt_text.h"

namespace qel {

int TitleRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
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

QModelIndexList TitleRows::match(const QModelIndex& start, int role, const QVariant& value,
                                 int hits, Qt::MatchFlags flags) const {
  if (role != Qt::DisplayRole || (flags & Qt::MatchTypeMask) != Qt::MatchStartsWith ||
      flags.testAnyFlag(Qt::MatchRecursive) || start.parent().isValid() || start.column() != 0) {
    return QAbstractListModel::match(start, role, value, hits, flags);
  }
  const QString text = value.toString();
  const Qt::CaseSensitivity cs =
      flags.testAnyFlag(Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const auto prefixBytes = static_cast<std::size_t>(text.size()) * 2;
  // A row can only match when its first unit does, and that is decided once for each value of
  // a title's first two bytes (the first character is always within them).
  const QString first = text.left(1);
  std::vector<signed char> firstMatches(0x10000 + 0x100 + 1, -1);
  auto firstMatch = [&](std::string_view title) {
    const std::size_t key = title.size() >= 2 ? static_cast<unsigned char>(title[0]) << 8 |
                                                    static_cast<unsigned char>(title[1])
                            : title.size() == 1 ? 0x10000 + static_cast<unsigned char>(title[0])
                                                : 0x10100;
    signed char& known = firstMatches[key];
    if (known < 0) {
      known = ToQString(std::string(title.substr(0, 2))).left(1).startsWith(first, cs) ? 1 : 0;
    }
    return known == 1;
  };
  QModelIndexList result;
  // From the start row to the end, then from the top to the start row when wrapping.
  int from = start.row();
  int to = rowCount();
  for (int pass = 0; pass < (flags.testAnyFlag(Qt::MatchWrap) ? 2 : 1); ++pass) {
    for (int r = from; r < to && (hits == -1 || result.size() < hits); ++r) {
      const std::string_view title = Title(r);
      if ((text.isEmpty() || firstMatch(title)) &&
          ToQString(std::string(title.substr(0, prefixBytes))).startsWith(text, cs)) {
        result.append(index(r));
      }
    }
    from = 0;
    to = start.row();
  }
  return result;
}

void TitleRows::Clear() {
  beginResetModel();
  order_.clear();
  titles_.reset();
  endResetModel();
}

void TitleRows::Set(std::shared_ptr<const TextList> titles, const std::vector<int>& order) {
  beginResetModel();
  titles_ = std::move(titles);
  if (order.empty()) {
    order_.resize(titles_ ? titles_->size() : 0);
    std::iota(order_.begin(), order_.end(), 0);
  } else {
    order_ = order;
  }
  endResetModel();
}

std::string_view TitleRows::Title(int row) const {
  return titles_->at(static_cast<std::size_t>(Position(row)));
}

QString TitleRows::Text(int row) const { return ToQString(std::string(Title(row))); }

void TitleRows::Exchange(int a, int b) {
  std::swap(order_.at(static_cast<std::size_t>(a)), order_.at(static_cast<std::size_t>(b)));
  emit dataChanged(index(a), index(a));
  emit dataChanged(index(b), index(b));
}

TitleListView::TitleListView(QWidget* parent) : QListView(parent) {
  setModel(&rows_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Without it the view measures every row: opening a list of 100,000 pages would crawl.
  setUniformItemSizes(true);
  // A million rows are laid out in slices after the first has been shown, not before.
  setLayoutMode(QListView::Batched);
  setBatchSize(10000);
}

int TitleListView::currentRow() const { return currentIndex().row(); }

void TitleListView::setCurrentRow(int row) {
  selectionModel()->setCurrentIndex(rows_.index(row), QItemSelectionModel::ClearAndSelect);
}

}  // namespace qel
