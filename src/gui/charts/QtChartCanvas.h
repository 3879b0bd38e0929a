#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <array>
#include <vector>

#include "charts/ChartCanvas.h"
#include "widgets/ShapedTextCache.h"

namespace kestrel {

// The chart face, "Times New Roman" (its metric twin where it is missing),
// at the pixel height of each text size, and the chart's texts shaped once:
// labels repeat from one picture to the next, so a picture costs no shaping
// once the day's labels were seen. UI thread only.
class ChartTextCache {
 public:
  const QFont& FontOf(int32_t size, bool underlined = false);
  ShapedTextCache& Shaped() { return shaped_; }

 private:
  static constexpr int kSizes = 32;
  std::array<QFont, kSizes> fonts_;
  std::array<QFont, kSizes> underlined_;
  std::array<bool, kSizes> made_{};
  ShapedTextCache shaped_;
};

// A ChartCanvas over a 32-bit picture. Axis-aligned opaque lines, dashes and
// rectangles are written straight into the picture's pixels (the bulk of a
// chart); text, slanted lines and translucent lines go through QPainter
// without anti-aliasing. Remembers the rectangle everything drawn touches.
// The picture must outlive the canvas. UI thread only.
class QtChartCanvas final : public ChartCanvas {
 public:
  QtChartCanvas(QImage& picture, ChartTextCache& texts);
  ~QtChartCanvas() override;

  void Fill(int32_t colour) override;
  void Line(double x1, double y1, double x2, double y2, int32_t colour, double width,
            int32_t alpha) override;
  void DashedLine(double x1, double y1, double x2, double y2, int32_t colour) override;
  void FillRect(double left, double top, double right, double bottom, int32_t colour) override;
  void Text(std::string_view text, int32_t size, double x, double y, int32_t colour) override;
  void TextRight(std::string_view text, int32_t size, double right, double y,
                 int32_t colour) override;
  void UnderlinedText(std::string_view text, int32_t size, double x, double y,
                      int32_t colour) override;
  void FillPolygon(const double* xy, int32_t count, int32_t colour) override;
  void SetAntialiasing(bool on) override;
  void Clip(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void Unclip() override;

  // Everything drawn so far, in picture coordinates (empty when nothing).
  QRect Touched() const { return touched_; }

 private:
  QPainter& Painter();
  // One text of `font` with its top-left corner at `x` (or its right edge
  // there) and `y`.
  void DrawText(std::string_view text, const QFont& font, double x, double y, bool right,
                int32_t colour);
  void Span(int x1, int y1, int x2, int y2, uint32_t argb);  // inclusive, clipped
  void Touch(const QRect& r) { touched_ |= clip_.isNull() ? r : r & clip_; }
  void TouchLine(double x1, double y1, double x2, double y2, double width);
  // An anti-aliased 1-pixel line.
  void SmoothLine(double x1, double y1, double x2, double y2, uint32_t argb);

  QImage& picture_;
  ChartTextCache& texts_;
  uchar* bits_ = nullptr;
  qsizetype stride_ = 0;
  QPainter painter_;
  QRect touched_;
  QRect clip_;                // null: the whole picture
  std::vector<QRect> clips_;  // the clips in force before the current one
  bool antialiased_ = false;
};

// 0x00BBGGRR to an opaque QColor.
QColor ChartColour(int32_t colour, int32_t alpha = 255);

}  // namespace kestrel
