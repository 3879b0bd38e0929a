#pragma once

#include <QAbstractTableModel>

#include "panels/StockListModel.h"

namespace kestrel {

struct ColourSettings;

// The core weighted stock list as a Qt table model. A row update is one
// change of the whole row, so the view repaints each changed row once and
// nothing else. UI thread only.
class StockListTableModel final : public QAbstractTableModel, public StockListObserver {
  Q_OBJECT

 public:
  StockListTableModel(StockListModel& list, const ColourSettings& colours,
                      QObject* parent = nullptr);
  ~StockListTableModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Text and background colours (0x00BBGGRR) of a cell from the row's code.
  struct CellColours {
    int32_t text;
    int32_t background;
  };
  static CellColours ColoursOf(const ColourSettings& colours, int32_t code, int column);

  // StockListObserver
  void BeginReset() override;
  void EndReset() override;
  void RowChanged(int32_t row) override;

 private:
  StockListModel& list_;
  const ColourSettings& colours_;
};

}  // namespace kestrel
