#pragma once

#include <QPoint>
#include <QRect>
#include <QTimer>
#include <memory>

class QPainter;

namespace kestrel {

class CChartView;
class CDlgTooltip;
class TrainerContext;

// The mouse over a chart view: the moving price query (the tooltip after a
// short hover, the crosshair lines while moving) and the drag that draws a
// line or rectangle on a K-line chart. Its lines are drawn over the view's
// picture by Paint, inverting what lies below. UI thread only.
class ChartPointer {
 public:
  ChartPointer(CChartView& view, TrainerContext& context, int32_t chart);
  ~ChartPointer();

  void Move(const QPoint& at);
  // True when the press started a shape.
  bool Press(const QPoint& at);
  // True when it ended a drag (a shape may have been added).
  bool Release(const QPoint& at);
  void Leave();
  // The query at a point of the view's client area, as a hover gives it.
  void HoverAt(const QPoint& at);
  // The tooltip and the crosshair go.
  void HideQuery();
  // The crosshair and the rubber band over the picture.
  void Paint(QPainter& painter) const;

  CDlgTooltip* Tooltip() const { return tooltip_.get(); }
  bool Dragging() const { return dragging_; }

 private:
  bool QueryOn() const;
  void UpdateCrosshair(const QPoint& mouse);
  void UpdateBand();
  QRect FrameRect() const;  // the plot frame's extent, client coordinates
  QRect BandRect() const;   // the price band of a K-line picture
  int32_t CrosshairY(const QPoint& mouse) const;
  QRect RubberBand() const;

  CChartView& view_;
  TrainerContext& ctx_;
  const int32_t chart_;
  std::unique_ptr<CDlgTooltip> tooltip_;
  QTimer hover_;
  QPoint mouse_;
  bool crosshair_ = false;
  QPoint crosshairAt_;  // x of the vertical line, y of the horizontal one
  bool dragging_ = false;
  QPoint dragFrom_, dragTo_;
};

}  // namespace kestrel
