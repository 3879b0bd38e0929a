/*
 * Shows history rows as an 11-column table. Column 0 holds the row number with its check box, and
 * columns 1 to 10 show the row's fields in order. Only the check state can be edited, through
 * setData, and SetRows swaps in a whole new set of rows with a model reset.
 */
#include "trading/HistoryTableModel.h"

namespace kestrel {

namespace {

const char* const kHeaders[HistoryTableModel::kColumns] = {
    "編號",     "訓練日期", "復盤日期",     "交易口數",     "勝率",      "毛損益",
    "交易成本", "總損益",   "平均每口毛損", "平均每口淨損", "保證金餘額"};

}  // namespace

HistoryTableModel::HistoryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumns) return {};
  const HistoryRow& row = rows_[static_cast<size_t>(index.row())];
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      // A column c past the first reads fields[c - 1], so column 3 shows fields[2].
      return QString::fromStdString(column == 0 ? row.number
                                                : row.fields[static_cast<size_t>(column - 1)]);
    case Qt::CheckStateRole:
      if (column == 0) return row.checked ? Qt::Checked : Qt::Unchecked;
      return {};
    default: return {};
  }
}

bool HistoryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole ||
      index.row() >= rowCount())
    return false;
  // Only Qt::Checked counts as checked; a partially checked state is stored as unchecked.
  rows_[static_cast<size_t>(index.row())].checked = value.toInt() == Qt::Checked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags HistoryTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  // Only column 0 is checkable, matching the one column that setData accepts.
  if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(kHeaders[section]);
  return {};
}

void HistoryTableModel::SetRows(std::vector<HistoryRow> rows) {
  // A full reset rather than row inserts: views drop their indexes, and the new set may have any
  // number of rows.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

}  // namespace kestrel
