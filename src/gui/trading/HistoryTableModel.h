#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "trading/TradeHistory.h"

namespace kestrel {

// The history window's list: "編號" with the row's check box, then the ten
// fields of its history line. The model owns a copy of the rows; the window
// hands them to the core functions and puts the outcome back. UI thread only.
class HistoryTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumns = 11;

  explicit HistoryTableModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  const std::vector<HistoryRow>& Rows() const { return rows_; }
  void SetRows(std::vector<HistoryRow> rows);

 private:
  std::vector<HistoryRow> rows_;
};

}  // namespace kestrel
