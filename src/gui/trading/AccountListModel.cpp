/*
 * Shows the core's account rows in a Qt view without owning them. The core edits the vector first
 * and calls Follow afterwards, so shown_ holds the row count the view was last told. Follow turns
 * a reported change into the matching insert, change or remove signal only when the vector's new
 * size agrees with it; otherwise it resets the whole model.
 */
#include "trading/AccountListModel.h"

#include <QColor>

namespace kestrel {

namespace {

const QColor kLightCyan(222, 255, 255);

}  // namespace

// shown_ starts at the vector's size when the model is built.
AccountListModel::AccountListModel(std::vector<AccountRow>& rows,
                                   const std::vector<std::string>& headers, bool checkable,
                                   QObject* parent)
    : QAbstractTableModel(parent),
      rows_(rows),
      headers_(headers),
      checkable_(checkable),
      shown_(static_cast<int>(rows.size())) {}

int AccountListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

int AccountListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant AccountListModel::data(const QModelIndex& index, int role) const {
  // Checks against rows_, not shown_: after the core removes a row but before Follow, the view may
  // still ask for a row past the vector's end.
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const AccountRow& row = rows_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole: {
      const size_t column = static_cast<size_t>(index.column());
      // A row with fewer cells than headers shows empty text in the columns it lacks.
      return column < row.cells.size() ? QString::fromStdString(row.cells[column]) : QString();
    }
    case Qt::CheckStateRole:
      if (checkable_ && index.column() == 0) return row.checked ? Qt::Checked : Qt::Unchecked;
      return {};
    // Every cell, in every column, gets the light cyan background.
    case Qt::BackgroundRole: return kLightCyan;
    default: return {};
  }
}

bool AccountListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only a check-state edit in column 0 of a checkable list is accepted; it is written straight
  // into the core's row.
  if (!checkable_ || role != Qt::CheckStateRole || !index.isValid() || index.column() != 0 ||
      index.row() >= static_cast<int>(rows_.size()))
    return false;
  rows_[static_cast<size_t>(index.row())].checked = value.value<Qt::CheckState>() == Qt::Checked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags AccountListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (checkable_ && index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant AccountListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= static_cast<int>(headers_.size()))
    return {};
  return QString::fromStdString(headers_[static_cast<size_t>(section)]);
}

void AccountListModel::Follow(RowChange change, int row) {
  const int size = static_cast<int>(rows_.size());
  switch (change) {
    case RowChange::Appended:
      // Accepted only when the new row is at the end the view knows and the vector grew by exactly
      // one. For example, with shown_ 3, row must be 3 and size 4.
      if (row >= 0 && row == shown_ && size == shown_ + 1) {
        beginInsertRows({}, row, row);
        shown_ = size;
        endInsertRows();
        return;
      }
      break;
    case RowChange::Changed:
      // A change keeps the size; the whole row, from the first column to the last, is repainted.
      if (row >= 0 && row < shown_ && size == shown_) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return;
      }
      break;
    case RowChange::Removed:
      // For example, with shown_ 4, removing row 1 needs size 3.
      if (row >= 0 && row < shown_ && size == shown_ - 1) {
        beginRemoveRows({}, row, row);
        shown_ = size;
        endRemoveRows();
        return;
      }
      break;
    // Reset always falls through to the full reset below.
    case RowChange::Reset: break;
  }
  // Anything else (or a count that does not add up) shows the rows afresh.
  beginResetModel();
  shown_ = size;
  endResetModel();
}

}  // namespace kestrel
