#include "charts/ChartView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

#include "app/AppSettings.h"
#include "app/TrainerContext.h"
#include "charts/ChartCommands.h"
#include "charts/ChartGeometry.h"
#include "charts/ChartPointer.h"
#include "charts/DlgTooltip.h"
#include "charts/KLineChart.h"
#include "charts/KLineWindow.h"
#include "charts/PriceQuery.h"
#include "charts/TrendChart.h"
#include "replay/ReplayClock.h"

namespace kestrel {

namespace {

constexpr int32_t kNoDealMarksSpeed = 32;

// Seconds of the day of the clock text "HH:MM:SS"; -1 without a session.
int32_t ClockSecondsOfDay(const std::string& text) {
  // Any text shorter than "HH:MM:SS" gives -1. Longer text is read only at offsets 0, 3 and 6, and
  // the digits are not checked.
  if (text.size() < 8) return -1;
  auto pair = [&text](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  // For example, "09:30:15" gives 9*3600 + 30*60 + 15 = 34215.
  return pair(0) * 3600 + pair(3) * 60 + pair(6);
}

// Only these keys reach the chart's key logic. For any other key this returns nullopt, and the
// event is handed to QWidget.
std::optional<ChartKey> ChartKeyOf(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Up: return ChartKey::Up;
    case Qt::Key_Down: return ChartKey::Down;
    case Qt::Key_Left: return ChartKey::Left;
    case Qt::Key_Right: return ChartKey::Right;
    case Qt::Key_Plus: return ChartKey::Plus;
    case Qt::Key_Minus: return ChartKey::Minus;
    case Qt::Key_Q: return ChartKey::Q;
    case Qt::Key_1: return ChartKey::One;
    case Qt::Key_2: return ChartKey::Two;
    case Qt::Key_3: return ChartKey::Three;
    case Qt::Key_4: return ChartKey::Four;
    case Qt::Key_F1: return ChartKey::F1;
    case Qt::Key_F2: return ChartKey::F2;
    case Qt::Key_F3: return ChartKey::F3;
    case Qt::Key_F4: return ChartKey::F4;
    default: return std::nullopt;
  }
}

}  // namespace

CChartView::CChartView(int32_t chart, TrainerContext& context, QWidget* parent)
    : CKeptChartView(parent), chart_(chart), ctx_(context) {
  // Strong focus lets the arrow and function keys reach the view. Mouse tracking sends moves
  // without a pressed button, which the hover query needs.
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  SetCaption(chart_ == 0 ? " 走勢圖Ⅰ" : " 走勢圖Ⅱ");

  // The scroll bar starts hidden. RefreshScrollBar shows it once the mode is a K-line mode,
  // because it toggles only when the hidden state equals the K-line flag.
  scrollBar_ = new QScrollBar(Qt::Horizontal, this);
  scrollBar_->hide();
  connect(scrollBar_, &QScrollBar::valueChanged, this, &CChartView::OnScrollBar);

  // The pointer holds a reference to this view, so it must be created after the scroll bar it may
  // rely on through PictureRect.
  pointer_ = std::make_unique<ChartPointer>(*this, ctx_, chart_);

  View().mode = ctx_.settings.*ChartSettingKeysOf(chart_).viewMode;
  if (chart_ == 1 && IsKLineViewMode(View().mode)) ctx_.views.analysisMode = View().mode;
  RefreshScrollBar();
}

CChartView::~CChartView() = default;

ChartView& CChartView::View() const {
  return ctx_.views.view[chart_];
}

KLineSeries& CChartView::Series() const {
  return ctx_.day->Series(PeriodOfMode(View().mode));
}

int32_t CChartView::Mode() const {
  return View().mode;
}

QRect CChartView::PictureRect() const {
  // While the scroll bar shows, its height is taken off the area given to ChartRectFor, so the
  // picture ends above the bar.
  const int scroll = scrollBar_->isHidden() ? 0 : scrollBar_->sizeHint().height();
  const ChartRect r =
      ChartRectFor(chart_ == 0 ? kTargetChart1 : kTargetChart2, width(), height() - scroll);
  return QRect(r.left, r.top, r.width, r.height);
}

// ---- modes ---------------------------------------------------------------------

void CChartView::SetMode(int32_t mode) {
  // Out-of-range requests are pinned rather than refused: 0 becomes 1 and 12 becomes 10.
  mode = std::clamp(mode, 1, 10);
  ctx_.settings.*ChartSettingKeysOf(chart_).viewMode = mode;
  View().mode = mode;
  // Shapes are drawn on K-line charts only.
  if (!IsKLineViewMode(mode)) ctx_.views.drawingMode = 0;
  // SwitchToPeriod runs before the redraw, so the series and the window match the new period when
  // DrawPicture reads them.
  if (IsKLineViewMode(mode)) {
    SwitchToPeriod(Series(), View(), chart_);
    // Chart II's period is the one the analysis pane follows.
    if (chart_ == 1) ctx_.views.analysisMode = mode;
  }
  RefreshScrollBar();
  // The crosshair and tooltip refer to the old picture, so they are dropped before the full
  // redraw.
  pointer_->HideQuery();
  RedrawFull();
  // The menus show the mode as checked and read it from CommandState, so they are told to refresh.
  emit commandStateChanged();
}

void CChartView::DayLoaded() {
  ChartView& view = View();
  const int32_t stocks = ctx_.day->stockCount;
  // With 5 stocks, a selection of 7 becomes 4. With no stocks it becomes 0.
  view.selectedStock = stocks > 0 ? std::clamp(view.selectedStock, 0, stocks - 1) : 0;
  ResetWindow();
  RedrawFull();
}

void CChartView::ResetWindow() {
  // Trend modes have no window to reset. Only the scroll bar is refreshed, which hides it if it is
  // shown.
  if (IsKLineViewMode(View().mode)) SwitchToPeriod(Series(), View(), chart_);
  RefreshScrollBar();
}

// ---- pictures ------------------------------------------------------------------

void CChartView::DrawPicture(QtChartCanvas& canvas, QSize size, bool full) {
  ChartView& view = View();
  if (IsKLineViewMode(view.mode)) {
    const KLineChartInput kline = KLineInput(size);
    // When an overlay is not full, it is tried first. If it fails or a full picture is asked for,
    // the whole K-line chart is redrawn and its scale is kept for later overlays.
    if (full || !DrawKLineOverlay(canvas, kline, view.kline)) {
      const KLineScale scale = DrawKLineChart(canvas, kline, view.lineCoords);
      view.kline = scale;
      // The upkeep asks for a full picture once a bar leaves this range.
      view.priceTop = scale.Usable() ? static_cast<uint32_t>(scale.max) : 0;
      view.priceBottom = scale.Usable() ? static_cast<uint32_t>(scale.min) : 0;
    }
    return;
  }
  // Trend charts take the selected stock and whether a session runs, so a change of either needs a
  // new picture.
  const TrendChartInput in{*ctx_.day,
                           ctx_.config.colours,
                           size.width(),
                           size.height(),
                           view.mode,
                           WithVolumeBand(ctx_.settings, chart_, view.mode),
                           VolumeBandRatio(ctx_.settings, chart_, view.mode),
                           view.selectedStock,
                           ctx_.clock.sessionRunning};
  // The single stock is always drawn whole.
  if (full || view.mode == kModeStock)
    DrawTrendChart(canvas, in, view.lineCoords, view.drawn);
  else
    DrawTrendOverlay(canvas, in, view.drawn);
}

KLineChartInput CChartView::KLineInput(QSize size) const {
  const ChartView& view = View();
  const ColourSettings& colours = ctx_.config.colours;
  const KLineStyle style = KLineStyleFor(ctx_.settings, chart_, PeriodOfMode(view.mode));
  // Deal marks are skipped at the top speed, where a tick leaves no time to
  // scan the deals, and on day bars.
  const bool deals =
      style.dealMarks && view.mode != kModeDayK && SpeedOf(ctx_.clock) < kNoDealMarksSpeed;
  return {Series(),
          colours,
          size.width(),
          size.height(),
          view.mode,
          style,
          deals,
          ctx_.views.hideDate,
          view.scrollPos,
          view.scrollPage,
          ctx_.trades.DealRecords,
          ctx_.views.selectedDealMinute,
          ClockSecondsOfDay(ctx_.clock.clockText),
          ctx_.views.shapes,
          colours.SHAPE_COLOR_LINE,
          colours.SHAPE_COLOR_RECT,
          colours.SHAPE_COLOR_WIDTH};
}

void CChartView::PaintOver(QPainter& p, const QRect&) {
  // Only the pointer's crosshair and rubber band are painted here. The chart itself comes from the
  // kept picture.
  pointer_->Paint(p);
}

void CChartView::resizeEvent(QResizeEvent* event) {
  CKeptChartView::resizeEvent(event);
  // The bar is placed again after every resize so it stays along the bottom edge at its hinted
  // height.
  PlaceScrollBar();
}

// ---- K-line window -------------------------------------------------------------

void CChartView::PlaceScrollBar() {
  const int h = scrollBar_->sizeHint().height();
  scrollBar_->setGeometry(0, height() - h, width(), h);
}

void CChartView::RefreshScrollBar() {
  const ChartView& view = View();
  const bool kline = IsKLineViewMode(view.mode);
  // Equal values mean the bar's visibility is wrong for the mode. Changing it moves the picture's
  // bottom edge, so the whole view is invalidated.
  if (scrollBar_->isHidden() == kline) {
    scrollBar_->setVisible(kline);
    PlaceScrollBar();
    Invalidate();
  }
  if (!kline) return;
  // setRange and setValue can emit valueChanged. The flag makes OnScrollBar ignore those signals,
  // so syncing does not move the window again.
  syncingScrollBar_ = true;
  // Positions run 0 .. bars - page, as a page-sized thumb allows.
  const int page = std::max(view.scrollPage, 1);
  // With scrollMax 100 and scrollPage 30, the range is 0..71. A page of 0 is taken as 1, and a
  // negative upper bound becomes 0.
  scrollBar_->setRange(0, std::max(view.scrollMax - page + 1, 0));
  scrollBar_->setPageStep(page);
  scrollBar_->setSingleStep(1);
  scrollBar_->setValue(view.scrollPos);
  syncingScrollBar_ = false;
  // windowChanged is emitted on every sync in K-line modes, even if nothing moved.
  emit windowChanged();
}

void CChartView::OnScrollBar(int value) {
  // Only user drags and clicks on the bar get past this check. Values set while syncing, and
  // values in trend modes, are dropped.
  if (syncingScrollBar_ || !IsKLineViewMode(View().mode)) return;
  // ScrollWindowTo returns false when the window did not move, so no repaint or signal follows.
  if (!ScrollWindowTo(Series(), View(), chart_, value)) return;
  Invalidate();
  emit windowChanged();
}

// ---- keys and wheel ------------------------------------------------------------

void CChartView::ApplyKey(ChartKeyEffect effect) {
  ChartView& view = View();
  // Only the zoom and move actions set this. The other actions refresh on their own and return
  // early.
  bool moved = false;
  switch (effect.action) {
    case ChartKeyAction::None: return;
    case ChartKeyAction::ZoomIn: moved = ZoomIn(Series(), view, chart_); break;
    case ChartKeyAction::ZoomOut: moved = ZoomOut(Series(), view, chart_); break;
    case ChartKeyAction::Move: moved = MoveWindow(Series(), view, chart_, effect.value); break;
    case ChartKeyAction::SelectStock: {
      const int32_t stocks = ctx_.day->stockCount;
      if (stocks <= 0) return;
      // Stepping stops at either end. With 10 stocks, a selection of 9 and a step of +1 stays at 9
      // and returns without redrawing.
      const int32_t next = std::clamp(view.selectedStock + effect.value, 0, stocks - 1);
      if (next == view.selectedStock) return;
      view.selectedStock = next;
      RedrawFull();
      emit selectedStockChanged(next);
      return;
    }
    // SetMode and Flip do their own redraw or query hiding and signalling, so these cases return
    // instead of breaking.
    case ChartKeyAction::SetMode: SetMode(effect.value); return;
    case ChartKeyAction::ToggleQuery: Flip(ChartSettingKeysOf(chart_).lineQuery); return;
  }
  // A zoom or move that changed nothing leaves both the scroll bar and the picture untouched.
  if (!moved) return;
  RefreshScrollBar();
  RedrawFull();
}

void CChartView::keyPressEvent(QKeyEvent* event) {
  const std::optional<ChartKey> key = ChartKeyOf(*event);
  if (!key) return QWidget::keyPressEvent(event);
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  // Presses pass true and releases pass false, so ChartKeyEffectFor can bind an action to either
  // edge of a key.
  ApplyKey(ChartKeyEffectFor(*key, ctrl, true, View().mode));
}

void CChartView::keyReleaseEvent(QKeyEvent* event) {
  const std::optional<ChartKey> key = ChartKeyOf(*event);
  // Auto-repeat releases go to QWidget. A held key therefore gives one release effect, while
  // repeated presses can each act.
  if (!key || event->isAutoRepeat()) return QWidget::keyReleaseEvent(event);
  const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  ApplyKey(ChartKeyEffectFor(*key, ctrl, false, View().mode));
}

void CChartView::wheelEvent(QWheelEvent* event) {
  if (!IsKLineViewMode(View().mode)) return QWidget::wheelEvent(event);
  // Only the vertical delta counts. A purely horizontal wheel gives 0 and is ignored.
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  // Each wheel event zooms by one step, whatever the size of the delta. A positive delta zooms in.
  ApplyKey({delta > 0 ? ChartKeyAction::ZoomIn : ChartKeyAction::ZoomOut, 0});
}

// ---- moving price query --------------------------------------------------------

void CChartView::mousePressEvent(QMouseEvent* event) {
  // Focus is taken before anything else, so keys reach this view even when the press starts a
  // shape.
  setFocus(Qt::MouseFocusReason);
  // When the pointer starts a shape, the press is used up. Otherwise QWidget still gets it.
  if (event->button() == Qt::LeftButton && pointer_->Press(event->position().toPoint())) return;
  QWidget::mousePressEvent(event);
}

void CChartView::mouseMoveEvent(QMouseEvent* event) {
  pointer_->Move(event->position().toPoint());
}

void CChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pointer_->Release(event->position().toPoint()))
    return QWidget::mouseReleaseEvent(event);
  // Shapes and menu state are signalled only when the drawing mode is 0 after the drag ends.
  if (ctx_.views.drawingMode == 0) {
    emit shapesChanged();
    emit commandStateChanged();
  }
}

void CChartView::leaveEvent(QEvent* event) {
  pointer_->Leave();
  QWidget::leaveEvent(event);
}

CDlgTooltip* CChartView::Tooltip() const {
  return pointer_->Tooltip();
}

void CChartView::HoverAt(const QPoint& point) {
  pointer_->HoverAt(point);
}

void CChartView::HideQuery() {
  pointer_->HideQuery();
}

// ---- commands ------------------------------------------------------------------

void CChartView::Flip(int32_t AppSettings::*field) {
  int32_t& value = ctx_.settings.*field;
  // Only 1 flips to 0. Any other stored value, such as 2, becomes 1.
  value = value == 1 ? 0 : 1;
  // Switching the line query off removes a tooltip or crosshair that is already shown.
  if (field == ChartSettingKeysOf(chart_).lineQuery && value == 0) pointer_->HideQuery();
  emit commandStateChanged();
}

std::vector<int32_t> CChartView::OwnedCommands() const {
  return ChartCommandIds(chart_);
}

FrameCommandState CChartView::CommandState(int32_t id) const {
  const std::optional<ChartCommand> command = FindChartCommand(id);
  // An id that is not a chart command gives a default-constructed state.
  if (!command) return {};
  return {true, ChartCommandChecked(*command, ctx_.settings), true};
}

void CChartView::RunOwnedCommand(int32_t id) {
  const std::optional<ChartCommand> command = FindChartCommand(id);
  if (!command) return;
  const ChartSettingKeys& keys = ChartSettingKeysOf(chart_);
  switch (command->kind) {
    case ChartCommandKind::SetMode: SetMode(command->value); break;
    case ChartCommandKind::ToggleNoVolume: {
      Flip(keys.noVolume[command->value]);
      const std::optional<VolumeKind> shown = VolumeKindOf(View().mode);
      // A full redraw is needed only when the volume kind just toggled is the one the current mode
      // shows.
      if (shown && static_cast<int32_t>(*shown) == command->value) RedrawFull();
      break;
    }
    case ChartCommandKind::ToggleQuery: Flip(keys.lineQuery); break;
    case ChartCommandKind::ToggleVertical: Flip(keys.lineVertical); break;
    case ChartCommandKind::ToggleHorizontal: Flip(keys.lineHorizontal); break;
    case ChartCommandKind::ToggleHorizontalAuto: Flip(keys.lineHorizontalAuto); break;
    case ChartCommandKind::ToggleDealMarks:
      Flip(keys.dealMarks);
      // Deal marks and pivots are drawn into the picture, so the view is invalidated.
      Invalidate();
      break;
    case ChartCommandKind::TogglePivot:
      Flip(keys.pivot);
      Invalidate();
      break;
    // The query text size is only stored here. No repaint is asked for.
    case ChartCommandKind::QueryTextSize: ctx_.settings.LINEQUERY_FONTSIZE = command->value; break;
  }
}

}  // namespace kestrel
