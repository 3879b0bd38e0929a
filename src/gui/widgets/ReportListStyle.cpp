/*
 * Sets up table views in two looks: report lists, which paint through the plain delegate, the
 * shared plain-row style and the steady scroll bar, and dialog record lists, which keep Qt's own
 * painting with a grid. A list's background can also be set from a colour reference.
 */
#include "widgets/ReportListStyle.h"

#include <QHeaderView>
#include <QTableView>

#include "widgets/ColoredStatusBar.h"
#include "widgets/Fonts.h"
#include "widgets/PlainRowStyle.h"
#include "widgets/PlainTextDelegate.h"
#include "widgets/SteadyScrollBar.h"

namespace kestrel {

void ApplyReportListStyle(QTableView& view) {
  ApplyReportListStyle(view, AppQFont(1));
}

void ApplyRecordListStyle(QTableView& view) {
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.setShowGrid(true);
  view.setWordWrap(false);
  view.verticalHeader()->hide();
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The row height is measured from the view's font at this moment, so a font set later leaves
  // rows at the old height.
  view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
  view.horizontalHeader()->setSectionsMovable(false);
  view.horizontalHeader()->setHighlightSections(false);
}

void ApplyReportListStyle(QTableView& view, const QFont& font) {
  // The font goes in first because the row height below is measured from it.
  view.setFont(font);
  // The delegate and the scroll bar are parented to the view and deleted with it.
  view.setItemDelegate(new PlainTextDelegate(&view));
  UsePlainRows(view);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, &view));
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.setShowGrid(false);
  view.setWordWrap(false);
  view.setFocusPolicy(Qt::ClickFocus);
  view.verticalHeader()->hide();
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 2);
  view.horizontalHeader()->setSectionsClickable(false);
  view.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void SetListBackground(QTableView& view, int32_t colourRef) {
  QPalette pal = view.palette();
  // The high byte is dropped before conversion; both the base and the window roles take the colour
  // so the cells and the view behind them match.
  const QColor bk = ColourFromRef(colourRef & 0xFFFFFF);
  pal.setColor(QPalette::Base, bk);
  pal.setColor(QPalette::Window, bk);
  view.setPalette(pal);
  view.viewport()->update();
}

}  // namespace kestrel
