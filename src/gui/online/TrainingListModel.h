#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "online/TrainingDownload.h"

namespace kestrel {

// The training list's rows: "日期", "說明", "檔名" (kept for the download, not
// shown) and a trailing column that shows nothing.
class TrainingListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kDate = 0, kDescription = 1, kFileName = 2, kTrailing = 3, kColumns = 4 };

  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<TrainingRow> rows);
  const std::vector<TrainingRow>& Rows() const { return rows_; }
  // The record of a row, null outside the list.
  const TrainingRow* RowAt(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<TrainingRow> rows_;
};

}  // namespace kestrel
