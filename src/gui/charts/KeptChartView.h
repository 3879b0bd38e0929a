#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

#include "charts/ChartRedraw.h"
#include "charts/QtChartCanvas.h"

namespace kestrel {

// A pane showing a chart picture that is kept between paints: a full redraw
// paints it anew, an overlay adds the newest data to it and repaints only the
// rectangle it touched. A resize, a show or an invalidation leaves it stale,
// and the next paint draws it in full. UI thread only.
class CKeptChartView : public QWidget {
  Q_OBJECT

 public:
  // The replay's redraws. A hidden pane draws in full once it is shown.
  void Redraw(RedrawForm form);
  // A full picture now (or at the next paint while hidden).
  void RedrawFull();
  // A full picture at the next paint.
  void Invalidate();

  // Where the picture sits in the client area, and the picture itself. A pane
  // with a caption has its picture below the strip, at (1, 23).
  virtual QRect PictureRect() const;
  const QImage& Picture() const { return picture_; }

 protected:
  explicit CKeptChartView(QWidget* parent = nullptr);

  // A 22-pixel strip with this text across the top, in the button colours.
  void SetCaption(const QString& caption) { caption_ = caption; }

  // Draws the whole picture of `size` or adds the newest data to it.
  virtual void DrawPicture(QtChartCanvas& canvas, QSize size, bool full) = 0;
  // Whether the kept picture no longer shows what the pane stands for, so a
  // paint draws it anew; never by default (the replay redraws what changed).
  virtual bool PictureOutdated() const { return false; }
  // What the pane paints over its picture (strips, lines that follow the
  // mouse); nothing by default.
  virtual void PaintOver(QPainter& painter, const QRect& area) {
    (void)painter;
    (void)area;
  }
  ChartTextCache& Texts() { return texts_; }

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Draws the picture; what it touched, in client coordinates.
  QRect Draw(bool full);
  void DrawAndShow(bool full);

  QImage picture_;
  bool stale_ = true;
  QString caption_;
  ChartTextCache texts_;
};

}  // namespace kestrel
