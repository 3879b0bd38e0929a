#include "panels/Right5BView.h"

#include "app/TrainerContext.h"
#include "replay/ReplayClock.h"

namespace kestrel {

CRight5BView::CRight5BView(TrainerContext& context, QWidget* parent)
    : CKeptChartView(parent), ctx_(context) {
  SetCaption(" 最佳五檔");
}

BookLookup CRight5BView::Lookup() const {
  const ReplayClock& clock = ctx_.clock;
  return {ctx_.settings.REAL_5B == 1, clock.sessionRunning, SpeedOf(clock), clock.realElapsed};
}

void CRight5BView::DrawPicture(QtChartCanvas& canvas, QSize, bool) {
  drawnFor_ = Lookup();
  book_ = LookUpBook(*ctx_.day, drawnFor_);
  DrawBookPanel(canvas, book_, ctx_.config.colours, ctx_.day->futuresReference);
}

bool CRight5BView::PictureOutdated() const {
  return Lookup() != drawnFor_;
}

}  // namespace kestrel
