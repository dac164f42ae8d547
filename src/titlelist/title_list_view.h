#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

#include "titlelist/text_list.h"

namespace qel {

// The rows of the title list: one CP932 title per row, read through the order of the rows from
// titles that the list shares with whoever made them, and converted for display only when the
// view asks, so that a notebook of a million pages fills and empties the list without copying a
// title.
class TitleRows : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The rows whose text begins with value, as the base class finds them, for a typed character,
  // without making every row's text: no CP932 character becomes less than one UTF-16 unit, so
  // the first 2n bytes of a title decide whether it begins with n units.
  QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                        Qt::MatchFlags flags) const override;

  void Clear();
  // Replaces the rows with titles[order[0]], titles[order[1]], ...; titles as they stand when
  // order is empty.
  void Set(std::shared_ptr<const TextList> titles, const std::vector<int>& order);
  std::string_view Title(int row) const;
  QString Text(int row) const;
  // The position in the titles of the row's title.
  int Position(int row) const { return order_.at(static_cast<std::size_t>(row)); }
  // Exchanges the texts of two rows; the view redraws only those two.
  void Exchange(int a, int b);

 private:
  std::shared_ptr<const TextList> titles_;
  std::vector<int> order_;
};

// The list control of the title list window, single selection, its rows held by TitleRows.
class TitleListView : public QListView {
  Q_OBJECT

 public:
  explicit TitleListView(QWidget* parent);

  TitleRows& Rows() { return rows_; }
  const TitleRows& Rows() const { return rows_; }
  int count() const { return rows_.rowCount(); }
  // -1 when no row is current.
  int currentRow() const;
  // Makes the row current and the only one selected, as a click on it does.
  void setCurrentRow(int row);

 private:
  TitleRows rows_;
};

}  // namespace qel
