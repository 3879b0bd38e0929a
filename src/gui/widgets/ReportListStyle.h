#pragma once

#include <cstdint>

class QFont;
class QTableView;

namespace kestrel {

// The look both one-line-per-row lists share (tick list, order report): font
// 1, full-row selection, no grid, no editing, no horizontal scroll bar, a
// vertical one that repaints only when it looks different, fixed row heights
// (the view never measures rows, whatever their number) and a header that
// does not sort or move.
void ApplyReportListStyle(QTableView& view);
// The same look in another font; rows are as high as its line.
void ApplyReportListStyle(QTableView& view, const QFont& font);
// The look of the dialogs' record lists (trade history, training days,
// historical months, the class): full-row selection, grid lines, no editing,
// no word wrap, no row header, rows a little higher than a line, a header
// whose columns neither move nor light up.
void ApplyRecordListStyle(QTableView& view);
// Paints the list on `colourRef` (0x00BBGGRR, low 24 bits taken) and repaints.
void SetListBackground(QTableView& view, int32_t colourRef);

}  // namespace kestrel
