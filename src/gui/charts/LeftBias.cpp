/*
 * Runs the analysis pane. SetMode stores which chart is shown: the spread histogram, blank, KD or
 * MACD. DrawPicture sends each draw to that chart's full or overlay drawing, and RedrawStep
 * chooses between the two after each replay step. KD and MACD depend on chart II, so each full
 * draw records chart II's mode and window in drawnFollowed_. Both the windowChanged handler and
 * RedrawStep compare against that record to force a full picture. The pane also answers the menu
 * commands that switch modes.
 */
#include "charts/LeftBias.h"

#include <QEvent>

#include <algorithm>

#include "app/TrainerContext.h"
#include "charts/AnalysisChart.h"
#include "charts/AnalysisRedraw.h"
#include "charts/ChartGeometry.h"
#include "charts/ChartView.h"
#include "charts/SpreadHistogram.h"

namespace kestrel {

namespace {

// Maps a menu command id to the analysis mode it selects.
struct AnalysisCommand {
  int32_t id;
  int32_t mode;
};
constexpr AnalysisCommand kCommands[] = {
    {33038, kAnalysisSpreadMode},
    {33039, kAnalysisBlankMode},
    {33040, kAnalysisKDMode},
    {33041, kAnalysisMacdMode},
};

// Linear search over the table; it returns null for an id this pane does not own, which every
// command method treats as nothing to do.
const AnalysisCommand* FindCommand(int32_t id) {
  for (const AnalysisCommand& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

// The chart II mode SetMode switches to before KD or MACD when chart II has shown no K-lines yet.
constexpr int32_t kMinuteBarsMode = 8;

}  // namespace

CLeftBias::CLeftBias(TrainerContext& context, CChartView& chart2, QWidget* parent)
    : CKeptChartView(parent), ctx_(context), chart2_(chart2) {
  // KD and MACD follow chart II's period and window.
  connect(&chart2_, &CChartView::windowChanged, this, [this] {
    // Compared with the last full draw, so a change in spread or blank mode, or one that leaves
    // the followed state as drawn, costs no redraw.
    if (FollowsChart2() && FollowedNow() != drawnFollowed_) Invalidate();
  });
}

int32_t CLeftBias::Mode() const {
  return ctx_.settings.TECH_VIEWMODE;
}

void CLeftBias::SetMode(int32_t mode) {
  // Out-of-range modes land on the nearer end: 7 becomes kAnalysisMacdMode and -1 becomes
  // kAnalysisSpreadMode.
  mode = std::clamp(mode, kAnalysisSpreadMode, kAnalysisMacdMode);
  // Chart II is switched before drawing, so FollowedNow already sees its K-line mode.
  if ((mode == kAnalysisKDMode || mode == kAnalysisMacdMode) && ctx_.views.analysisMode == 0)
    chart2_.SetMode(kMinuteBarsMode);
  ctx_.settings.TECH_VIEWMODE = mode;
  RedrawFull();
  // Lets the menus read CommandState again for the newly checked entry.
  emit commandStateChanged();
}

void CLeftBias::DayLoaded() {
  // Forgets the histogram's last drawn bar, so nothing from the previous day carries over.
  drawnEntry_ = -1;
  Invalidate();
}

bool CLeftBias::FollowsChart2() const {
  return Mode() == kAnalysisKDMode || Mode() == kAnalysisMacdMode;
}

CLeftBias::Followed CLeftBias::FollowedNow() const {
  const int32_t mode = ctx_.views.analysisMode;
  // Outside K-line modes there is nothing to follow: a default Followed, which compares equal for
  // every such mode.
  if (!IsKLineViewMode(mode)) return {};
  return {mode, AnalysisWindow(ctx_.day->Series(PeriodOfMode(mode)))};
}

void CLeftBias::RedrawStep() {
  TradingDay& day = *ctx_.day;
  const int32_t mode = Mode();
  RedrawForm form = PlanAnalysisRedraw(mode, day);
  // KD and MACD need the whole picture only when the window they follow
  // moved (a new bar of another period changes nothing here; the MACD
  // overlay redraws all by itself once a value leaves its range).
  if (form != RedrawForm::None && FollowsChart2())
    form = FollowedNow() != drawnFollowed_ ? RedrawForm::Full : RedrawForm::Overlay;
  Redraw(form);
  // Receives the form actually used, not the planned one.
  FinishAnalysisRedraw(mode, day, form);
}

void CLeftBias::DrawPicture(QtChartCanvas& canvas, QSize size, bool full) {
  const AnalysisChartInput in{*ctx_.day,
                              ctx_.config.colours,
                              ctx_.settings,
                              size.width(),
                              size.height(),
                              ctx_.views.analysisMode,
                              ctx_.clock.sessionRunning};
  // A reference into chart II's view state, so the MACD drawers read and write the same range that
  // view keeps.
  float& macdRange = ctx_.views.view[1].macdRange;
  switch (Mode()) {
    case kAnalysisSpreadMode:
      if (full)
        DrawSpreadHistogram(canvas, in, drawnEntry_);
      else
        DrawSpreadOverlay(canvas, in, drawnEntry_);
      break;
    case kAnalysisKDMode:
      if (full)
        DrawKDChart(canvas, in);
      else
        DrawKDOverlay(canvas, in);
      break;
    case kAnalysisMacdMode:
      if (full)
        DrawMacdChart(canvas, in, macdRange);
      else
        DrawMacdOverlay(canvas, in, macdRange);
      break;
    default:
      // Blank mode fills only on a full draw; an overlay leaves the picture as it is.
      if (full) canvas.Fill(ctx_.config.colours.TECH_COLOR_BK);
      break;
  }
  // Recorded only after full draws, since only those redraw everything that follows chart II.
  if (full) drawnFollowed_ = FollowedNow();
}

std::vector<int32_t> CLeftBias::OwnedCommands() const {
  std::vector<int32_t> ids;
  for (const AnalysisCommand& c : kCommands) ids.push_back(c.id);
  return ids;
}

FrameCommandState CLeftBias::CommandState(int32_t id) const {
  const AnalysisCommand* command = FindCommand(id);
  if (command == nullptr) return {};
  // Every owned command reports the same first and last flags; the middle one is true only for the
  // mode now shown.
  return {true, Mode() == command->mode, true};
}

void CLeftBias::RunOwnedCommand(int32_t id) {
  if (const AnalysisCommand* command = FindCommand(id)) SetMode(command->mode);
}

}  // namespace kestrel
