#pragma once

#include <QAbstractTableModel>

#include "panels/PriceLadder.h"

namespace kestrel {

// The price ladder as a Qt table model: the nine columns with their headers
// and backgrounds, the price cell of the last trade in its own colour. A
// refresh that touched a few rows repaints those rows only. UI thread only.
class LadderTableModel final : public QAbstractTableModel, public LadderObserver {
  Q_OBJECT

 public:
  explicit LadderTableModel(PriceLadder& ladder, QObject* parent = nullptr);
  ~LadderTableModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Background of a cell (the last-trade row's price cell has its own).
  static QColor Background(int column, bool lastTradeRow);

  // LadderObserver
  void LadderRebuilding() override;
  void LadderRebuilt() override;
  void LadderRowsChanged(int32_t first, int32_t last) override;
  void LadderCountsChanged() override;

 signals:
  // New rows: the panel's lots box reads "1" again.
  void rebuilt();
  void countsChanged();

 private:
  PriceLadder& ladder_;
};

}  // namespace kestrel
