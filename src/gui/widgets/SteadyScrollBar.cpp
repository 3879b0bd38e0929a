/*
 * Defers the repaint decision for range and value changes: the first change queues one check,
 * later ones are absorbed until it runs, and the check repaints only if the handle rectangle or
 * the end flags differ from those last painted.
 */
#include "widgets/SteadyScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace kestrel {

void SteadyScrollBar::sliderChange(SliderChange change) {
  const bool moves = change == SliderRangeChange || change == SliderValueChange;
  // Before the first paint there is no painted look to compare with, so such changes, like all
  // other kinds, take the normal path.
  if (!moves || !everPainted_) {
    QScrollBar::sliderChange(change);
    return;
  }
  if (checkPosted_) return;
  checkPosted_ = true;
  // Queued so that the check runs after the moment's changes, for example a range growth followed
  // by the value moving to the new maximum.
  QMetaObject::invokeMethod(this, &SteadyScrollBar::RepaintIfMoved, Qt::QueuedConnection);
}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
  painted_ = CurrentLook();
  everPainted_ = true;
  QScrollBar::paintEvent(event);
}

void SteadyScrollBar::RepaintIfMoved() {
  checkPosted_ = false;
  if (CurrentLook() != painted_) update();
}

SteadyScrollBar::Look SteadyScrollBar::CurrentLook() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect handle =
      style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  return {handle, value() == minimum(), value() == maximum()};
}

}  // namespace kestrel
