#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>

#include "app/AppSettings.h"
#include "app/CommandOwner.h"
#include "charts/ChartKeys.h"
#include "charts/ChartRedraw.h"
#include "charts/KLineChart.h"
#include "charts/KeptChartView.h"
#include "charts/QtChartCanvas.h"

class QScrollBar;

namespace kestrel {

class CDlgTooltip;
class ChartPointer;
class TrainerContext;
struct ChartView;
struct KLineSeries;

// Chart I or chart II of the left column: a caption strip over a picture of
// its display mode, kept between paints. Handles its own menu commands, keys, wheel and scroll bar;
// the mouse (price query, drawing shapes) goes to its ChartPointer. UI thread only.
class CChartView : public CKeptChartView, public CommandOwner {
  Q_OBJECT

 public:
  // `chart` 0 is chart I, 1 chart II.
  CChartView(int32_t chart, TrainerContext& context, QWidget* parent = nullptr);
  ~CChartView() override;

  int32_t Number() const { return chart_ + 1; }
  int32_t Mode() const;
  // Shows display mode `mode` (1..10), remembered in the settings, in full.
  void SetMode(int32_t mode);

  // A new day is in place: its stock list may be shorter, its K-line windows
  // new.
  void DayLoaded();
  // The K-line window of the shown period moved or grew.
  void RefreshScrollBar();
  // The shown period's window as the series now remembers it (after a load or
  // the session end).
  void ResetWindow();

  QRect PictureRect() const override;
  QScrollBar* ScrollBar() const { return scrollBar_; }
  CDlgTooltip* Tooltip() const;
  // The moving price query at a point of the client area, as a hover would.
  void HoverAt(const QPoint& point);
  // The tooltip and crosshair go (the query was switched off).
  void HideQuery();

  // CommandOwner
  std::vector<int32_t> OwnedCommands() const override;
  FrameCommandState CommandState(int32_t id) const override;
  void RunOwnedCommand(int32_t id) override;

 signals:
  // A command changed what the menus show (a mode or a setting).
  void commandStateChanged();
  // The user drew a shape: every chart showing its mode repaints.
  void shapesChanged();
  // The K-line window shown moved, grew or changed period.
  void windowChanged();
  // Mode 6 walked to another stock with the arrow keys.
  void selectedStockChanged(int stock);

 protected:
  void DrawPicture(QtChartCanvas& canvas, QSize size, bool full) override;
  void PaintOver(QPainter& painter, const QRect& area) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  ChartView& View() const;
  KLineSeries& Series() const;
  KLineChartInput KLineInput(QSize size) const;
  void ApplyKey(ChartKeyEffect effect);
  void PlaceScrollBar();
  void OnScrollBar(int value);
  void Flip(int32_t AppSettings::*field);

  const int32_t chart_;
  TrainerContext& ctx_;
  QScrollBar* scrollBar_ = nullptr;
  bool syncingScrollBar_ = false;
  std::unique_ptr<ChartPointer> pointer_;
};

}  // namespace kestrel
