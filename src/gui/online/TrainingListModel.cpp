/*
 * A Qt table model over a vector of TrainingRow. SetRows replaces the whole list inside a model
 * reset, while data and headerData map the Column values to the row's strings and to fixed
 * headings.
 */
#include "online/TrainingListModel.h"

namespace kestrel {

void TrainingListModel::SetRows(std::vector<TrainingRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

const TrainingRow* TrainingListModel::RowAt(int row) const {
  // A negative or past-the-end row gives null, which data turns into an empty variant.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  return &rows_[static_cast<size_t>(row)];
}

int TrainingListModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: any valid parent has no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TrainingListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant TrainingListModel::data(const QModelIndex& index, int role) const {
  const TrainingRow* row = RowAt(index.row());
  // Only the display role has data; every other role, and every row outside the list, gives an
  // empty variant.
  if (row == nullptr || role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kDate: return QString::fromStdString(row->date);
    case kDescription: return QString::fromStdString(row->description);
    case kFileName: return QString::fromStdString(row->fileName);
    default: return {};
  }
}

QVariant TrainingListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kDate: return QStringLiteral("日期");
    case kDescription: return QStringLiteral("說明");
    case kFileName: return QStringLiteral("檔名");
    // The trailing column gets a full-width space as its heading; its cells fall to the default
    // case and stay empty.
    case kTrailing: return QStringLiteral("　");
    default: return {};
  }
}

}  // namespace kestrel
