#pragma once

#include <QAbstractTableModel>

#include <string>
#include <vector>

#include "trading/AccountWindowRows.h"
#include "trading/TradeSink.h"

namespace kestrel {

// One list of the account window over its rows in the core: header texts,
// light cyan cells, and on the pending list a check box in the first column.
// The core changes the rows first and tells afterwards (`Follow`), so the
// model keeps the count the view knows of. UI thread only.
class AccountListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  AccountListModel(std::vector<AccountRow>& rows, const std::vector<std::string>& headers,
                   bool checkable, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The rows changed as the core says: `row` appended, changed or removed, or
  // the whole list replaced (Reset, row -1).
  void Follow(RowChange change, int row);

 private:
  std::vector<AccountRow>& rows_;
  const std::vector<std::string>& headers_;
  bool checkable_;
  int shown_;  // rows the view knows of
};

}  // namespace kestrel
