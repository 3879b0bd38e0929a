#pragma once

#include <QTableView>

namespace kestrel {

class StockListTableModel;
struct ColourSettings;

// The weighted stock list (left row 0): one row per stock of the day with its
// quote as the replay reaches its trades. A double-click on a row, or Enter on
// the selected row, asks for that stock in chart II. UI thread only.
class CLeftStock : public QTableView {
  Q_OBJECT

 public:
  CLeftStock(StockListTableModel& model, const ColourSettings& colours, QWidget* parent = nullptr);

  // The colour scheme changed: background repainted from STOCK_COLOR_BK.
  void ApplyColours();
  // Makes `row` the selected row, as chart II walks its stocks; a row the
  // list does not have is ignored.
  void FollowStock(int row);

  // Column widths for a client width w: 26, 60, then (w - 86) / 7 for the
  // rest when that exceeds 85, else 86 for the name and (w - 172) / 6 for
  // the others. Never negative.
  static int ColumnWidth(int column, int clientWidth);

 signals:
  // The user chose the stock of `row` for chart II.
  void stockChosen(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void SetColumnWidths();

  const ColourSettings& colours_;
};

}  // namespace kestrel
