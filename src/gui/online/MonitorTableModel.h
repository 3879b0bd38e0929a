#pragma once

#include <QAbstractTableModel>

#include <string>
#include <vector>

#include "classroom/ClassTable.h"

namespace kestrel {

// The instructor monitor's list over the core's MonitorTable: "序號",
// "帳號名稱", "目前狀態", "開啟日期", "成交口數", "交易損益" and a hidden
// seventh column, every cell centred. Follow() brings the rows in line with
// the table by removing, moving, inserting and changing rows (never a reset),
// so a student's selected row and the scroll position stay where they are
// while the list refreshes. Rows are known by their account name. UI thread
// only.
class MonitorTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumns = 7;
  static constexpr int kColumnWidths[kColumns] = {40, 80, 170, 80, 80, 80, 0};

  explicit MonitorTableModel(const MonitorTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The rows as the table has them now.
  void Follow();

  const std::vector<MonitorRow>& Rows() const { return rows_; }

 private:
  void RemoveDeparted(const std::vector<std::string>& wanted);
  void ReorderStaying(const std::vector<std::string>& wanted);
  void InsertArrived(const std::vector<std::string>& wanted);
  void UpdateTexts();

  const MonitorTable& table_;
  std::vector<MonitorRow> rows_;
  std::vector<std::string> keys_;  // per row: the account, told apart when repeated
};

}  // namespace kestrel
