#include "panels/RightDownView.h"

#include <QHeaderView>
#include <QResizeEvent>

#include <algorithm>
#include <utility>

#include "charts/ColourSchemes.h"
#include "panels/TickListTableModel.h"
#include "widgets/ColoredStatusBar.h"
#include "widgets/ReportListStyle.h"

namespace kestrel {

namespace {
constexpr int kHeartbeatMs = 10;
}

CRightDownView::CRightDownView(TickListTableModel& model, const ColourSettings& colours,
                               QWidget* parent)
    : QTableView(parent), model_(model), colours_(colours) {
  setModel(&model_);
  ApplyReportListStyle(*this);
  // The columns are exactly as wide as the times and prices need: a cell's
  // padding must not turn "13:45:00" into "13:45:...".
  setTextElideMode(Qt::ElideNone);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setCornerButtonEnabled(false);
  horizontalHeader()->setHighlightSections(false);
  setColumnHidden(6, true);
  ApplyColours();

  // At high speed rows go in on every heartbeat; the table would lay out and
  // repaint every visible cell each time. Qt's own handler stays for every
  // other change of the row count (removals, resets).
  if (disconnect(verticalHeader(), SIGNAL(sectionCountChanged(int, int)), this,
                 SLOT(rowCountChanged(int, int)))) {
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this,
            &CRightDownView::RowCountChanged);
    connect(&model_, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int) { insertingAt_ = first; });
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this] { insertingAt_ = -1; });
  }

  heartbeat_.setTimerType(Qt::PreciseTimer);
  heartbeat_.setInterval(kHeartbeatMs);
  connect(&heartbeat_, &QTimer::timeout, this, [this] {
    if (onHeartbeat_) onHeartbeat_();
  });
}

void CRightDownView::StartHeartbeat() {
  heartbeat_.start();
}

void CRightDownView::StopHeartbeat() {
  heartbeat_.stop();
}

void CRightDownView::ApplyColours() {
  SetListBackground(*this, colours_.TICK_COLOR_BK);
  QPalette pal = palette();
  pal.setColor(QPalette::Text, QColor(255, 0, 0));
  setPalette(pal);
}

void CRightDownView::ScrollToRow(int row) {
  model_.Flush();
  if (row < 0 || row >= model_.rowCount()) return;
  if (row == 0)
    scrollToTop();
  else if (row == model_.rowCount() - 1)
    scrollToBottom();
  else
    scrollTo(model_.index(row, 0));
}

void CRightDownView::RowCountChanged(int oldCount, int newCount) {
  const int first = std::exchange(insertingAt_, -1);
  if (first < 0 || newCount <= oldCount) {
    rowCountChanged(oldCount, newCount);
    return;
  }
  // The new row count can move what is shown (a list scrolled to its end
  // keeps its last row at the bottom edge): everything painted moves along.
  const int offset = verticalOffset();
  updateGeometries();
  const QRect area = viewport()->rect();
  if (verticalOffset() != offset) viewport()->scroll(0, offset - verticalOffset());

  const int last = first + newCount - oldCount - 1;
  const int top = rowViewportPosition(first);
  const int height = rowViewportPosition(last) + rowHeight(last) - top;
  if (last == newCount - 1) {
    // Rows added at the end: nothing painted moves.
    viewport()->update(QRect(0, top, area.width(), height) & area);
    return;
  }
  // The painted rows from the first inserted one on move down; rows
  // inserted above the first one shown move them all.
  const int from = std::max(top, 0);
  if (from < area.height())
    viewport()->scroll(0, height, QRect(0, from, area.width(), area.height() - from));
}

int CRightDownView::ColumnWidth(int column, int w) {
  const int share = (w - 80) / 5;
  switch (column) {
    case 0: return 80;
    case 1:
    case 2:
    case 3: return share;
    case 4: return share - 10;
    case 5: return share + 4;
    default: return 0;
  }
}

void CRightDownView::SetColumnWidths() {
  const int w = viewport()->width();
  for (int c = 0; c < 6; ++c) setColumnWidth(c, std::max(ColumnWidth(c, w), 0));
}

void CRightDownView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  SetColumnWidths();
}

}  // namespace kestrel
