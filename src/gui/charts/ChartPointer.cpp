/*
 * Handles the mouse over one chart: the crosshair and the price-query tooltip while that chart's
 * query setting is on, and a rubber-band drag that adds a line or rectangle shape while a drawing
 * mode is set. The view feeds Move, Leave, Press and Release, which invalidate only the strips
 * they change. Paint then draws from the same shared state (crosshair_, crosshairAt_, dragging_
 * and the drag points). A single-shot hover timer, restarted on every move, shows the tooltip only
 * once the mouse pauses.
 */
#include "charts/ChartPointer.h"

#include <QPainter>

#include <algorithm>

#include "app/TrainerContext.h"
#include "charts/ChartCommands.h"
#include "charts/ChartGeometry.h"
#include "charts/ChartView.h"
#include "charts/DlgTooltip.h"
#include "charts/KLineChart.h"
#include "charts/KLineStyle.h"
#include "charts/KLineWindow.h"
#include "charts/PriceQuery.h"
#include "replay/ReplayClock.h"

namespace kestrel {

namespace {

// Each move restarts the timer, so the query fires only after a gap of more than 5 ms between
// moves.
constexpr int kHoverMs = 5;
// Above this replay speed the crosshair is not drawn at all.
constexpr int32_t kCrosshairTopSpeed = 8;
constexpr QPoint kTooltipOffset{15, 10};

// Normalized so a drag in any direction works, then grown by one pixel for the edge lines: from
// (10,20) to (5,8) gives (4,7) to (11,21).
QRect Span(QPoint a, QPoint b) {
  return QRect(a, b).normalized().adjusted(-1, -1, 1, 1);
}

}  // namespace

ChartPointer::ChartPointer(CChartView& view, TrainerContext& context, int32_t chart)
    : view_(view), ctx_(context), chart_(chart) {
  tooltip_ = std::make_unique<CDlgTooltip>(&view_);
  hover_.setSingleShot(true);
  hover_.setInterval(kHoverMs);
  // The timer reads mouse_ when it fires, so the tooltip uses the last position, not the one at
  // start.
  QObject::connect(&hover_, &QTimer::timeout, &view_, [this] { HoverAt(mouse_); });
}

ChartPointer::~ChartPointer() = default;

bool ChartPointer::QueryOn() const {
  // The pointer-to-member selects this chart's own lineQuery setting; only the value 1 counts as
  // on.
  return ctx_.settings.*ChartSettingKeysOf(chart_).lineQuery == 1;
}

QRect ChartPointer::FrameRect() const {
  // The vertical crosshair's extent: from kFrameTop down to 25 px above the picture's bottom.
  const QRect r = view_.PictureRect();
  return QRect(QPoint(r.left(), r.top() + static_cast<int>(kFrameTop)),
               QPoint(r.right(), r.top() + r.height() - 25));
}

QRect ChartPointer::BandRect() const {
  // The area a drag is clamped into: the price band, from the frame's left and top corner to 10 px
  // short of the right edge and down to the scale's bandBottom.
  const QRect r = view_.PictureRect();
  const KLineScale& scale = ctx_.views.view[chart_].kline;
  return QRect(
      QPoint(r.left() + static_cast<int>(kFrameLeft), r.top() + static_cast<int>(kFrameTop)),
      QPoint(r.left() + r.width() - 10, r.top() + static_cast<int>(scale.bandBottom)));
}

// ---- the moving price query -----------------------------------------------------

void ChartPointer::Move(const QPoint& at) {
  // Recorded before any branch, so a pending hover reads the newest point.
  mouse_ = at;
  if (dragging_) {
    // The old band is repainted away and the new one repainted in; while dragging, the query is
    // left alone.
    view_.update(RubberBand());
    const QRect band = BandRect();
    dragTo_ = QPoint(std::clamp(at.x(), band.left(), band.right()),
                     std::clamp(at.y(), band.top(), band.bottom()));
    view_.update(RubberBand());
    return;
  }
  if (!QueryOn()) return;
  UpdateCrosshair(at);
  hover_.start();
}

void ChartPointer::Leave() {
  hover_.stop();
  HideQuery();
}

void ChartPointer::HideQuery() {
  // The point (-1,-1) lies outside the picture, so the crosshair turns off and its old lines are
  // repainted away.
  tooltip_->hide();
  UpdateCrosshair(QPoint(-1, -1));
}

int32_t ChartPointer::CrosshairY(const QPoint& mouse) const {
  const ChartView& view = ctx_.views.view[chart_];
  const ChartSettingKeys& keys = ChartSettingKeysOf(chart_);
  // Snapping to the close happens only in k-line modes with lineHorizontalAuto at 1; otherwise the
  // crosshair follows the mouse's y.
  if (!IsKLineViewMode(view.mode) || ctx_.settings.*keys.lineHorizontalAuto != 1) return mouse.y();
  // At the close of the bar under the mouse.
  const QRect r = view_.PictureRect();
  const int32_t i = HoveredElement(view.lineCoords, mouse.x() - r.left());
  const KLineSeries& series = ctx_.day->Series(PeriodOfMode(view.mode));
  // -1 (no bar, unusable scale or bar out of range) lies above the frame, so Paint then draws no
  // horizontal line.
  if (i < 0 || !view.kline.Usable()) return -1;
  const auto bar = static_cast<size_t>(view.lineCoords[static_cast<size_t>(i)].item);
  if (bar >= series.bars.size()) return -1;
  return r.top() + PixelOf(view.kline.Y(series.bars[bar].close));
}

void ChartPointer::UpdateCrosshair(const QPoint& mouse) {
  // All three must hold: query on, speed at most 8, and the mouse inside the picture.
  const bool wanted =
      QueryOn() && SpeedOf(ctx_.clock) <= kCrosshairTopSpeed && view_.PictureRect().contains(mouse);
  // Nothing is shown now and nothing is wanted, so there is nothing to repaint.
  if (!wanted && !crosshair_) return;
  // The old lines and the new ones.
  const QRect frame = FrameRect();
  auto lines = [&](QPoint at) {
    // Each call invalidates a 1-px column over the frame's height and a 1-px row across the whole
    // view; the old position is invalidated first, then the new one.
    view_.update(QRect(at.x(), frame.top(), 1, frame.height()));
    view_.update(QRect(0, at.y(), view_.width(), 1));
  };
  if (crosshair_) lines(crosshairAt_);
  crosshair_ = wanted;
  crosshairAt_ = QPoint(mouse.x(), wanted ? CrosshairY(mouse) : -1);
  if (crosshair_) lines(crosshairAt_);
}

void ChartPointer::HoverAt(const QPoint& at) {
  const int32_t mode = ctx_.views.view[chart_].mode;
  // The electronic and financial modes have no query.
  if (!QueryOn() || mode == kModeElectronic || mode == kModeFinancial) return;
  // The query reads the element positions of a fresh picture.
  view_.RedrawFull();
  const ChartView& view = ctx_.views.view[chart_];
  const double x = at.x() - view_.PictureRect().left();
  const std::vector<_LineCoord>& coords = view.lineCoords;
  // Spread mode matches elements of the Slot kind; the other modes use HoveredElement's default.
  const int32_t i = mode == kModeSpread ? HoveredElement(coords, x, LineCoordKind::Slot)
                                        : HoveredElement(coords, x);
  bool averages = false;
  std::string text;
  if (i >= 0 && IsKLineViewMode(mode)) {
    const KLineStyle style = KLineStyleFor(ctx_.settings, chart_, PeriodOfMode(mode));
    // When any average is in use, QueryTooltipSize gives a larger box.
    averages = std::any_of(style.averages.begin(), style.averages.end(),
                           [](const KLineAverage& a) { return a.use; });
    const KLineSeries& series = ctx_.day->Series(PeriodOfMode(mode));
    const auto bar = static_cast<size_t>(coords[static_cast<size_t>(i)].item);
    // A bar index out of range leaves the text empty, which hides the tooltip below.
    if (bar < series.bars.size())
      text = KLineQueryText(series.bars[bar], mode == kModeDayK, style.averages);
  } else if (i >= 0) {
    text = TrendQueryText(mode, *ctx_.day, view.selectedStock, coords[static_cast<size_t>(i)]);
  }
  if (text.empty()) {
    tooltip_->hide();
    return;
  }
  // The font setting changes both the box size and the text's pixel height.
  const bool larger = ctx_.settings.LINEQUERY_FONTSIZE == 1;
  const TooltipSize size = QueryTooltipSize(mode, larger, averages);
  // The tooltip is placed in global coordinates, 15 px right of and 10 px below the pointer.
  tooltip_->ShowText(QString::fromStdString(text), view_.mapToGlobal(at) + kTooltipOffset,
                     QSize(size.width, size.height), QueryTextPixelHeight(larger));
}

// ---- drawing shapes -------------------------------------------------------------

bool ChartPointer::Press(const QPoint& at) {
  const ChartView& view = ctx_.views.view[chart_];
  // Returning false leaves the press to the caller: a drag needs a drawing mode, a k-line mode and
  // a usable scale.
  if (ctx_.views.drawingMode == 0 || !IsKLineViewMode(view.mode) || !view.kline.Usable())
    return false;
  const QRect r = view_.PictureRect();
  const double x = at.x() - r.left();
  const double y = at.y() - r.top();
  // Only over the bars and inside the price band.
  if (view.lineCoords.empty() || x < view.lineCoords.front().x1 || x > view.lineCoords.back().x2 ||
      y < kFrameTop || y > view.kline.bandBottom)
    return false;
  // The query is hidden so the crosshair and tooltip do not overlap the band.
  HideQuery();
  dragging_ = true;
  // The band starts with zero length; Move then stretches dragTo_.
  dragFrom_ = dragTo_ = at;
  view_.setCursor(Qt::CrossCursor);
  return true;
}

bool ChartPointer::Release(const QPoint& at) {
  // Returns false so the caller handles a release that did not end a drag.
  if (!dragging_) return false;
  Move(at);  // the end point, clamped into the band
  // Scheduled after Move's redraw; with dragging_ cleared, Paint no longer draws the band, so it
  // disappears.
  view_.update(RubberBand());
  dragging_ = false;
  view_.unsetCursor();
  ChartViews& views = ctx_.views;
  const ChartView& view = views.view[chart_];
  const QPoint origin = view_.PictureRect().topLeft();
  ShapeDrag drag;
  // The drag is converted to picture coordinates, the same ones lineCoords and the scale use.
  drag.x1 = dragFrom_.x() - origin.x();
  drag.y1 = dragFrom_.y() - origin.y();
  drag.x2 = dragTo_.x() - origin.x();
  drag.y2 = dragTo_.y() - origin.y();
  // Drawing mode 2 makes a rectangle; any other nonzero mode makes a line.
  drag.kind = views.drawingMode == 2 ? kShapeRectangle : kShapeLine;
  _DRAW_SHAPE shape;
  // When no shape comes of the drag, the release is still taken, but the drawing mode stays on, so
  // the user can drag again.
  if (!ShapeFromDrag(drag, view.lineCoords, view.kline, view.mode, &shape)) return true;
  views.shapes.push_back(shape);
  // Back to normal, with the queries as they were before drawing began.
  views.drawingMode = 0;
  // Both charts get their saved query setting back, not only this one.
  for (int32_t c = 0; c < 2; ++c)
    ctx_.settings.*ChartSettingKeysOf(c).lineQuery = views.queryBeforeDrawing[c];
  return true;
}

QRect ChartPointer::RubberBand() const {
  return Span(dragFrom_, dragTo_);
}

// ---- painting ---------------------------------------------------------------------

void ChartPointer::Paint(QPainter& p) const {
  // With neither a crosshair nor a drag there is nothing to draw.
  if (!crosshair_ && !dragging_) return;
  p.save();
  // Inverting lines show on any background.
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (crosshair_) {
    const ChartSettingKeys& keys = ChartSettingKeysOf(chart_);
    const QRect frame = FrameRect();
    const QRect r = view_.PictureRect();
    const int x = crosshairAt_.x();
    const int y = crosshairAt_.y();
    // The vertical line is drawn only when this chart's lineVertical is 1.
    if (ctx_.settings.*keys.lineVertical == 1)
      p.fillRect(QRect(x, frame.top(), 1, frame.height()), Qt::white);
    // The horizontal line needs lineHorizontal at 1, a k-line mode and a y inside the frame. It
    // runs from 55 px in to 30 px before the right edge; a 600-px picture gives a width of 516.
    if (ctx_.settings.*keys.lineHorizontal == 1 && IsKLineViewMode(ctx_.views.view[chart_].mode) &&
        y >= frame.top() && y <= frame.bottom())
      p.fillRect(QRect(r.left() + 55, y, r.width() - 30 - 55 + 1, 1), Qt::white);
  }
  if (dragging_) {
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    // The same choice of drawingMode 2 that Release uses to pick rectangle or line.
    if (ctx_.views.drawingMode == 2)
      p.drawRect(QRect(dragFrom_, dragTo_).normalized());
    else
      p.drawLine(dragFrom_, dragTo_);
  }
  // Restoring the painter keeps the inverting mode from reaching the view's other painting.
  p.restore();
}

}  // namespace kestrel
