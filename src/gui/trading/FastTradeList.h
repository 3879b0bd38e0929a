#pragma once

#include <QTableView>

namespace kestrel {

class LadderTableModel;
class PriceLadder;

// The ladder list of the fast panel: one row per price, never a visible
// selection, grid lines, 16-pixel rows in the small font and 22 in the large
// one. Clicks and the arrow keys are handed to the panel as signals; the
// list remembers whether the mouse is over it, so a price change does not
// pull the rows from under it. UI thread only.
class CMyFastTradeLV : public QTableView {
  Q_OBJECT

 public:
  CMyFastTradeLV(LadderTableModel& model, const PriceLadder& ladder, QWidget* parent = nullptr);

  // The small (13-pixel) or large (18-pixel) font, and the row heights with it.
  void SetLargeFont(bool large);
  int RowHeight() const { return rowHeight_; }
  // Rows that fit on either side of the centre row.
  int HalfRows() const { return halfRows_; }
  bool MouseInside() const { return mouseInside_; }

  // Brings the row of `last` near the middle (nothing when it has no row).
  void Recentre(int last);

 signals:
  // A mouse button on a cell; row -1 on a ladder without rows.
  void cellClicked(int row, int column, bool rightButton);
  // Left arrow: market buy (side 1); right arrow: market sell (side 2).
  void marketKey(int side);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Relayout();

  const PriceLadder& ladder_;
  int rowHeight_ = 16;
  int halfRows_ = 0;
  bool mouseInside_ = false;
};

}  // namespace kestrel
