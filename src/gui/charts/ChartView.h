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
#include "charts/QtChartCanvas.h"

class QScrollBar;

namespace kestrel {

class CDlgTooltip;
class ChartPointer;
class TrainerContext;
struct ChartView;
struct KLineSeries;

// Chart I or chart II of the left column: a caption strip over a picture of
// its display mode. The picture is kept between paints; a full redraw paints
// it anew, an overlay adds the newest data to it and repaints only what it
// touched. Handles its own menu commands, keys, wheel and scroll bar; the
// mouse (price query, drawing shapes) goes to its ChartPointer. UI thread
// only.
class CChartView : public QWidget, public CommandOwner {
  Q_OBJECT

 public:
  // `chart` 0 is chart I, 1 chart II.
  CChartView(int32_t chart, TrainerContext& context, QWidget* parent = nullptr);
  ~CChartView() override;

  int32_t Number() const { return chart_ + 1; }
  int32_t Mode() const;
  // Shows display mode `mode` (1..10), remembered in the settings, in full.
  void SetMode(int32_t mode);

  // The replay's redraws.
  void Redraw(RedrawForm form);
  // A full picture now (or at the next paint while hidden).
  void RedrawFull();
  // A full picture at the next paint.
  void Invalidate();
  // A new day is in place: its stock list may be shorter, its K-line windows
  // new.
  void DayLoaded();
  // The K-line window of the shown period moved or grew.
  void RefreshScrollBar();
  // The shown period's window as the series now remembers it (after a load or
  // the session end).
  void ResetWindow();

  // Where the picture sits in the client area, and the picture itself.
  QRect PictureRect() const;
  const QImage& Picture() const { return picture_; }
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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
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
  // Draws the picture; what it touched, in client coordinates.
  QRect Draw(bool full);
  KLineChartInput KLineInput(QSize size) const;
  // Draws it and repaints what it touched.
  void DrawAndShow(bool full);
  void ApplyKey(ChartKeyEffect effect);
  void PlaceScrollBar();
  void OnScrollBar(int value);
  void Flip(int32_t AppSettings::*field);

  const int32_t chart_;
  TrainerContext& ctx_;
  QImage picture_;
  bool stale_ = true;
  ChartTextCache texts_;
  QString caption_;
  QScrollBar* scrollBar_ = nullptr;
  bool syncingScrollBar_ = false;
  std::unique_ptr<ChartPointer> pointer_;
};

}  // namespace kestrel
