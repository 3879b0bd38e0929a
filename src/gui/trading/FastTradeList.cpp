/*
 * Sets up the fast panel's ladder as a fixed-layout table with no selection and no editing. Raw
 * mouse and key input become the list's cellClicked and marketKey signals instead of the view's
 * own cell navigation. The font choice fixes the row height. Every resize recomputes how many rows
 * fit on either side of the centre and spreads the width over the ladder columns, and Recentre
 * uses that half-row count to scroll.
 */
#include "trading/FastTradeList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "panels/PriceLadder.h"
#include "trading/LadderTableModel.h"
#include "widgets/Fonts.h"
#include "widgets/PlainRowStyle.h"
#include "widgets/PlainTextDelegate.h"
#include "widgets/SteadyScrollBar.h"

namespace kestrel {

namespace {

constexpr int kWeight = 500;
// Each size holds the cell font's pixel size, the row height and the header font size; both sizes
// give a 20-pixel header (16 + 4).
struct LadderFont {
  int text, rows, header;
};
constexpr LadderFont kSmall{13, 16, 16};
constexpr LadderFont kLarge{18, 22, 16};

}  // namespace

CMyFastTradeLV::CMyFastTradeLV(LadderTableModel& model, const PriceLadder& ladder, QWidget* parent)
    : QTableView(parent), ladder_(ladder) {
  setModel(&model);
  setItemDelegate(new PlainTextDelegate(this));
  UsePlainRows(*this);
  setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
  setSelectionMode(QAbstractItemView::NoSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setShowGrid(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setCornerButtonEnabled(false);
  // Tracking is set on both the view and its viewport, so moves arrive without a button held; this
  // keeps mouseInside_ current.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  SetLargeFont(false);
}

void CMyFastTradeLV::SetLargeFont(bool large) {
  const LadderFont& f = large ? kLarge : kSmall;
  setFont(CellHeightFont(f.text, kWeight));
  // The small size uses its cell font for the header too (13 pixels), while the large size uses
  // its own 16.
  horizontalHeader()->setFont(CellHeightFont(large ? f.header : f.text, kWeight));
  rowHeight_ = f.rows;
  // Lowered to 1 before the default is set, so that no minimum section size stands above the 16-
  // or 22-pixel rows.
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(rowHeight_);
  horizontalHeader()->setFixedHeight(f.header + 4);
  Relayout();
}

void CMyFastTradeLV::Relayout() {
  // The half-row count is recomputed on every font change and every resize, so Recentre always
  // works from the current height.
  halfRows_ = LadderHalfRows(height(), rowHeight_);
  // Columns share the width left after the scroll bar's size hint and five more pixels; a
  // 300-pixel view with a 17-pixel bar gives 278.
  const int width = this->width() - verticalScrollBar()->sizeHint().width() - 5;
  for (int c = 0; c < kLadderColumns; ++c) setColumnWidth(c, LadderColumnWidth(c, width));
}

void CMyFastTradeLV::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  Relayout();
}

void CMyFastTradeLV::Recentre(int last) {
  // An empty answer means `last` has no row, and the view stays where it is.
  const auto rows = LadderRecentreRows(ladder_, last, halfRows_);
  if (!rows) return;
  // Scrolling to the first returned row and then the second, both with EnsureVisible, leaves both
  // rows in view when they fit.
  scrollTo(model()->index(rows->first, kLadderPrice), EnsureVisible);
  scrollTo(model()->index(rows->second, kLadderPrice), EnsureVisible);
}

void CMyFastTradeLV::mousePressEvent(QMouseEvent* event) {
  // The list acts on the press itself; the view's own handling would only
  // move its current cell.
  const QPoint point = event->position().toPoint();
  const QModelIndex at = indexAt(point);
  const bool right = event->button() == Qt::RightButton;
  // Only the left and right buttons emit a signal; any other button press does nothing but take
  // focus.
  if (right || event->button() == Qt::LeftButton) {
    // A ladder without rows still answers, so the user learns why.
    if (at.isValid())
      emit cellClicked(at.row(), at.column(), right);
    else if (model()->rowCount() == 0)
      emit cellClicked(-1, columnAt(point.x()), right);
  }
  // The list takes focus on any press, so the arrow keys reach keyPressEvent afterwards.
  setFocus(Qt::MouseFocusReason);
  event->accept();
}

void CMyFastTradeLV::mouseDoubleClickEvent(QMouseEvent* event) {
  // A quick second click is a second order, as it is on the buttons.
  mousePressEvent(event);
}

void CMyFastTradeLV::mouseMoveEvent(QMouseEvent* event) {
  // The base handler is skipped, so a move only marks the mouse as inside; leaveEvent clears the
  // mark.
  mouseInside_ = true;
  event->accept();
}

void CMyFastTradeLV::leaveEvent(QEvent* event) {
  mouseInside_ = false;
  QTableView::leaveEvent(event);
}

void CMyFastTradeLV::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
    // Auto-repeats are dropped so that a held key sends one order. The arrow is accepted either
    // way, so the view never moves its current cell.
    if (!event->isAutoRepeat()) emit marketKey(event->key() == Qt::Key_Left ? 1 : 2);
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace kestrel
