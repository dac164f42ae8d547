#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <vector>

namespace qel {

// The rows of the title list: one text per row, nothing else. A row is a string in a vector, not
// an item object, so that a notebook of a million pages fills the list in a fraction of a second.
class TitleRows : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void Clear();
  void Append(std::vector<QString> rows);
  const QString& Text(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  // Exchanges the texts of two rows; the view redraws only those two.
  void Exchange(int a, int b);

 private:
  std::vector<QString> rows_;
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
