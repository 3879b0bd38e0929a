#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "online/HistoryQuery.h"

namespace kestrel {

// The month list of the historical query: the ten fields of each day as
// received, centred, and a trailing empty column. UI thread only.
class HistoryMonthModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumns = 11;
  // The column widths of the list, in pixels.
  static constexpr int kColumnWidths[kColumns] = {80, 45, 45, 45, 45, 55, 45, 45, 75, 95, 0};

  explicit HistoryMonthModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  const std::vector<MonthRecord>& Rows() const { return rows_; }
  void SetRows(std::vector<MonthRecord> rows);

 private:
  std::vector<MonthRecord> rows_;
};

}  // namespace kestrel
