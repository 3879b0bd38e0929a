/*
 * Draws the best-five panel from the day's recorded book, at the lookup CurrentBookLookup builds
 * from the settings and the replay clock. It keeps that lookup so PictureOutdated can tell when
 * the panel needs a redraw.
 */
#include "panels/Right5BView.h"

#include "app/TrainerContext.h"
#include "replay/ReplayClock.h"

namespace kestrel {

CRight5BView::CRight5BView(TrainerContext& context, QWidget* parent)
    : CKeptChartView(parent), ctx_(context) {
  SetCaption(" 最佳五檔");
}

BookLookup CurrentBookLookup(const TrainerContext& context) {
  const ReplayClock& clock = context.clock;
  return {context.settings.REAL_5B == 1, clock.sessionRunning, SpeedOf(clock), clock.realElapsed};
}

void CRight5BView::DrawPicture(QtChartCanvas& canvas, QSize, bool) {
  // Stored before the draw, so PictureOutdated compares the lookup now with exactly the one that
  // was drawn.
  drawnFor_ = CurrentBookLookup(ctx_);
  book_ = LookUpBook(*ctx_.day, drawnFor_);
  DrawBookPanel(canvas, book_, ctx_.config.colours, ctx_.day->futuresReference);
}

bool CRight5BView::PictureOutdated() const {
  return CurrentBookLookup(ctx_) != drawnFor_;
}

}  // namespace kestrel
