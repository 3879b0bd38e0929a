/*
 * Keeps a chart picture in a QImage between paints. Redraw and RedrawFull draw into it through a
 * QtChartCanvas and schedule a repaint of only the rectangle the canvas reports as touched.
 * paintEvent copies the picture out, first drawing it in full when it is stale, resized or
 * outdated. The stale_ flag is set by resize, show and Invalidate, and cleared by Draw only after
 * a full draw. Subclasses supply DrawPicture and may mark over the picture with PaintOver.
 */
#include "charts/KeptChartView.h"

#include "charts/ChartGeometry.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

namespace kestrel {

CKeptChartView::CKeptChartView(QWidget* parent) : QWidget(parent) {
  // Each paint covers every pixel it is asked for, with the picture, the window colour or the
  // strip, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect CKeptChartView::Draw(bool full) {
  const QRect r = PictureRect();
  if (r.width() <= 0 || r.height() <= 0) return {};
  // A new size needs a new image, and a new image holds nothing to add an overlay to, so the draw
  // becomes full.
  if (picture_.size() != r.size()) {
    picture_ = QImage(r.size(), QImage::Format_ARGB32_Premultiplied);
    full = true;
  }
  QtChartCanvas canvas(picture_, texts_);
  DrawPicture(canvas, r.size(), full);
  if (full) stale_ = false;
  // The canvas reports in picture coordinates; shifting by the picture's origin gives the widget
  // rectangle to update.
  return canvas.Touched().translated(r.topLeft());
}

void CKeptChartView::DrawAndShow(bool full) {
  const QRect touched = Draw(full);
  if (!touched.isEmpty()) update(touched);
}

void CKeptChartView::Redraw(RedrawForm form) {
  if (form == RedrawForm::None) return;
  // A hidden pane only marks itself stale. A visible stale pane turns an overlay into a full draw,
  // since adding to an outdated picture would keep old content.
  if (!isVisible() || stale_) {
    Invalidate();
    if (!isVisible()) return;
    form = RedrawForm::Full;
  }
  DrawAndShow(form == RedrawForm::Full);
}

void CKeptChartView::RedrawFull() {
  if (!isVisible()) {
    Invalidate();
    return;
  }
  DrawAndShow(true);
}

void CKeptChartView::Invalidate() {
  stale_ = true;
  update();
}

void CKeptChartView::paintEvent(QPaintEvent* event) {
  const QRect r = PictureRect();
  // Painting what is asked for now: nothing more to schedule.
  if (stale_ || picture_.size() != r.size() || PictureOutdated()) Draw(true);
  QPainter p(this);
  // Only what the picture leaves uncovered needs the window's colour.
  const QRegion uncovered = QRegion(event->rect()) - QRegion(QRect(r.topLeft(), picture_.size()));
  for (const QRect& part : uncovered) p.fillRect(part, palette().window());
  if (!picture_.isNull()) p.drawImage(r.topLeft(), picture_);
  const QRect strip(0, 0, width(), kCaptionStripHeight);
  // The strip is repainted only when the damaged area reaches it. Light top and left edges with
  // dark bottom and right edges give it a raised look.
  if (!caption_.isEmpty() && event->rect().intersects(strip)) {
    p.fillRect(strip, palette().button());
    p.setPen(palette().light().color());
    p.drawLine(strip.topLeft(), strip.topRight());
    p.drawLine(strip.topLeft(), strip.bottomLeft());
    p.setPen(palette().dark().color());
    p.drawLine(strip.bottomLeft(), strip.bottomRight());
    p.drawLine(strip.topRight(), strip.bottomRight());
    texts_.Shaped().Draw(p, QRectF(strip), Qt::AlignLeft | Qt::AlignVCenter, caption_, font(),
                         palette().buttonText().color());
  }
  // Last, so the subclass's marks sit above both the picture and the strip.
  PaintOver(p, event->rect());
}

QRect CKeptChartView::PictureRect() const {
  const ChartRect r = ChartRectFor(caption_.isEmpty() ? kTargetAnalysis : kTargetChart1, width(),
                                   height());
  return QRect(r.left, r.top, r.width, r.height);
}

void CKeptChartView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No update() here: whichever paint comes next sees stale_ and draws in full.
  stale_ = true;
}

void CKeptChartView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Whatever happened while the pane was hidden is drawn afresh.
  stale_ = true;
}

}  // namespace kestrel
