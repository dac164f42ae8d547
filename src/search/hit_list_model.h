#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStyledItemDelegate>
#include <vector>

namespace qel {

// The rows of the find-all window: the page title, where the hit stands (its line, or the title)
// and the line with the hit marked.
class HitListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { TitleColumn, PlaceColumn, LineColumn, ColumnCount };
  // In LineColumn: a QStringList of the text before the hit, the hit and the text after it.
  static constexpr int PartsRole = Qt::UserRole;

  struct Row {
    QString title;
    QString place;
    QString before;
    QString hit;
    QString after;
  };

  using QAbstractTableModel::QAbstractTableModel;

  void Clear();
  void Append(std::vector<Row> rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<Row> rows_;
};

// Paints the line column with the hit on the highlight colour.
class HitLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace qel
