/*
 * Holds the rows of the find-all table and draws a found line with its hit marked. Append and
 * Clear change rows_ between Qt's begin and end calls, which keep attached views in step. The
 * model serves a found line in two forms: joined as display text, and split in three under
 * PartsRole. The delegate asks for the split form, lets the style draw the cell without text, and
 * then draws the three pieces side by side itself.
 */
#include "search/hit_list_model.h"

#include <QApplication>
#include <QPainter>
#include <utility>

namespace qel {

void HitListModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

void HitListModel::Append(std::vector<Row> rows) {
  // An empty batch would give beginInsertRows a last row before its first.
  if (rows.empty()) return;
  const int first = static_cast<int>(rows_.size());
  // The last row is inclusive: 2 rows added to 3 give first 3 and last 4.
  beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
  for (Row& row : rows) rows_.push_back(std::move(row));
  endInsertRows();
}

int HitListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and the cells of a flat table have no child rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HitListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant HitListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const Row& row = rows_[static_cast<size_t>(index.row())];
  switch (index.column()) {
    case TitleColumn:
      if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return row.title;
      break;
    case PlaceColumn:
      if (role == Qt::DisplayRole) return row.place;
      if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      break;
    case LineColumn:
      if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return row.before + row.hit + row.after;
      }
      // The order is fixed: paint takes the piece at index 1 for the hit.
      if (role == PartsRole) return QStringList{row.before, row.hit, row.after};
      break;
  }
  return {};
}

QVariant HitListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case TitleColumn:
      return QStringLiteral("タイトル");
    case PlaceColumn:
      return QStringLiteral("行");
    case LineColumn:
      return QStringLiteral("内容");
  }
  return {};
}

void HitLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  const QStringList parts = index.data(HitListModel::PartsRole).toStringList();
  // The other columns answer PartsRole with an empty value, so their cells get the standard
  // drawing.
  if (parts.size() != 3) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  // Without text the style draws just the rest of the cell, such as its background; otherwise the
  // joined line would lie under the pieces.
  item.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

  const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
  const QFontMetrics metrics(item.font);
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  const QPalette::ColorGroup group =
      (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  const QColor text =
      option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);

  // The view goes on using this painter for other cells, so the clip, font and pen set below must
  // be undone by restore.
  painter->save();
  painter->setClipRect(area);
  painter->setFont(item.font);
  int x = area.left();
  for (int i = 0; i < 3; ++i) {
    // Each piece starts where the last one ended: widths of 30 and 20 put the hit at left + 30 and
    // the text after it at left + 50.
    const int width = metrics.horizontalAdvance(parts[i]);
    const QRect box(x, area.top(), width, area.height());
    if (i == 1) {
      // The hit stands out from the row also when the row itself is selected.
      painter->fillRect(box, selected ? option.palette.color(group, QPalette::Base)
                                      : option.palette.color(group, QPalette::Highlight));
      painter->setPen(selected ? option.palette.color(group, QPalette::Text)
                               : option.palette.color(group, QPalette::HighlightedText));
    } else {
      painter->setPen(text);
    }
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
    x += width;
    if (x > area.right()) break;
  }
  painter->restore();
}

}  // namespace qel
