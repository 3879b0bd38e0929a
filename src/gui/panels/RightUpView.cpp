/*
 * Draws the market summary panel whole from the context's day, colours and session state, passing
 * the panel's width and the screen width given at construction.
 */
#include "panels/RightUpView.h"

#include "app/TrainerContext.h"
#include "panels/MarketSummary.h"

namespace kestrel {

CRightUpView::CRightUpView(TrainerContext& context, int screenWidth, QWidget* parent)
    : CKeptChartView(parent), ctx_(context), screenWidth_(screenWidth) {
  SetCaption(" 綜合資訊");
}

void CRightUpView::DrawPicture(QtChartCanvas& canvas, QSize size, bool) {
  DrawSummaryPanel(canvas, SummaryInput{*ctx_.day, ctx_.config.colours, size.width(),
                                        screenWidth_, ctx_.clock.sessionRunning});
}

}  // namespace kestrel
