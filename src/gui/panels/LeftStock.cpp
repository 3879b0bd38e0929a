/*
 * Shows the stock list model in a single-selection table with a serif font. A double-click, or
 * Enter on the selected row, becomes stockChosen. The column widths are worked out again from the
 * viewport width whenever the viewport is resized.
 */
#include "panels/LeftStock.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

#include "charts/ColourSchemes.h"
#include "panels/StockListModel.h"
#include "panels/StockListTableModel.h"
#include "widgets/ColoredStatusBar.h"
#include "widgets/Fonts.h"
#include "widgets/ReportListStyle.h"

namespace kestrel {

namespace {

constexpr int kFontHeight = 20;
constexpr int kMarkerWidth = 26;
constexpr int kCodeWidth = 60;
constexpr int kNameWidth = 86;
// While the share per column is above this, the seven columns after the marker and the code split
// the rest evenly; at or below it, the name keeps kNameWidth.
constexpr int kLeastShare = 85;

// A serif face at a 20-pixel line; the Chinese names come from the system's
// fallback for serif text.
QFont StockListFont() {
  QFont base;
  base.setFamilies({QStringLiteral("Liberation Serif")});
  base.setStyleHint(QFont::Serif);
  return CellHeightFont(kFontHeight, QFont::Normal, base);
}

}  // namespace

CLeftStock::CLeftStock(StockListTableModel& model, const ColourSettings& colours, QWidget* parent)
    : QTableView(parent), colours_(colours) {
  setModel(&model);
  ApplyReportListStyle(*this, StockListFont());
  setTextElideMode(Qt::ElideNone);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setCornerButtonEnabled(false);
  horizontalHeader()->setHighlightSections(false);
  ApplyColours();
  connect(this, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { emit stockChosen(index.row()); });
}

void CLeftStock::ApplyColours() {
  SetListBackground(*this, colours_.STOCK_COLOR_BK);
}

void CLeftStock::FollowStock(int row) {
  // Checked against the model, so an out-of-range row leaves the selection as it is.
  if (row < 0 || row >= model()->rowCount()) return;
  selectRow(row);
}

void CLeftStock::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
    return QTableView::keyPressEvent(event);
  const QModelIndex current = currentIndex();
  // Enter emits only when the current row is also selected; the key is accepted either way and
  // never reaches QTableView's handler.
  if (current.isValid() && selectionModel()->isRowSelected(current.row(), {}))
    emit stockChosen(current.row());
  event->accept();
}

bool CLeftStock::viewportEvent(QEvent* event) {
  // The client width also changes when the vertical scroll bar comes or goes.
  const bool handled = QTableView::viewportEvent(event);
  // The base handler runs first, and then the widths follow the viewport's new width.
  if (event->type() == QEvent::Resize) SetColumnWidths();
  return handled;
}

int CLeftStock::ColumnWidth(int column, int w) {
  const int fixed = kMarkerWidth + kCodeWidth;
  // Example: w = 700 gives share (700 - 86) / 7 = 87 > 85, so every other column is 87 wide; w =
  // 600 gives 73, so the name gets 86 and each other column (600 - 86 - 86) / 6 = 71.
  const int share = (w - fixed) / 7;
  int width = 0;
  if (column == kStockMarker)
    width = kMarkerWidth;
  else if (column == kStockCode)
    width = kCodeWidth;
  else if (column < kStockMarker || column >= kStockListColumns)
    width = 0;
  else if (share > kLeastShare)
    width = share;
  else if (column == kStockName)
    width = kNameWidth;
  else
    width = (w - fixed - kNameWidth) / 6;
  return std::max(width, 0);
}

void CLeftStock::SetColumnWidths() {
  const int w = viewport()->width();
  for (int c = 0; c < kStockListColumns; ++c) setColumnWidth(c, ColumnWidth(c, w));
}

}  // namespace kestrel
