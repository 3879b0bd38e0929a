/*
 * Table model over the month records the history query returns, one row per record and one column
 * per field in record order. SetRows swaps the whole vector inside a model reset, so views drop
 * selection and reread everything.
 */
#include "online/HistoryMonthModel.h"

namespace kestrel {

namespace {

const char* const kHeaders[HistoryMonthModel::kColumns] = {
    "日期", "開盤", "最高", "最低", "收盤", "總量", "漲跌", "震幅", "主盤型", "次盤型", "　"};

}  // namespace

HistoryMonthModel::HistoryMonthModel(QObject* parent) : QAbstractTableModel(parent) {}

int HistoryMonthModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HistoryMonthModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant HistoryMonthModel::data(const QModelIndex& index, int role) const {
  // Out-of-range rows or columns give no data for any role.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumns) return {};
  switch (role) {
    case Qt::DisplayRole: {
      const size_t column = static_cast<size_t>(index.column());
      const MonthRecord& row = rows_[static_cast<size_t>(index.row())];
      // A record with fewer fields leaves the later cells empty; with ten fields the eleventh
      // column is always blank.
      return column < row.size() ? QString::fromStdString(row[column]) : QString();
    }
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
  }
}

QVariant HistoryMonthModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
  // kHeaders holds exactly kColumns titles, matching the section bound checked above.
  if (role == Qt::DisplayRole) return QString::fromUtf8(kHeaders[section]);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

void HistoryMonthModel::SetRows(std::vector<MonthRecord> rows) {
  // A full reset, not row signals: every refill replaces all rows.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

}  // namespace kestrel
