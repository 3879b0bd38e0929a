#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

namespace kestrel {

// What a chart picture is drawn with. Colours are 24-bit values with red in
// the low byte, as the settings hold them; every colour is opaque unless an
// alpha is given. Coordinates are picture pixels: a point stands for the pixel
// whose centre is nearest (halves round up), and a line covers the pixels from
// one end to the other, both included. Without anti-aliasing the same call
// always sets the same pixels, so an overlay drawn twice changes nothing.
class ChartCanvas {
 public:
  virtual ~ChartCanvas() = default;

  // Fills the whole picture (the full redraw's first step).
  virtual void Fill(int32_t colour) = 0;
  // A solid line `width` pixels wide (1, 1.5 or 3).
  virtual void Line(double x1, double y1, double x2, double y2, int32_t colour, double width = 1,
                    int32_t alpha = 255) = 0;
  // A 1-pixel line, 3 pixels drawn and 3 blank from its start.
  virtual void DashedLine(double x1, double y1, double x2, double y2, int32_t colour) = 0;
  // A filled rectangle covering the pixels from (left, top) to (right,
  // bottom), both included.
  virtual void FillRect(double left, double top, double right, double bottom, int32_t colour) = 0;
  // One line of text in the chart face, its top-left corner at (x, y), of the
  // given text size (pixel height size * 96 / 72).
  virtual void Text(std::string_view text, int32_t size, double x, double y, int32_t colour) = 0;
  // The same with its right edge at x = `right`.
  virtual void TextRight(std::string_view text, int32_t size, double right, double y,
                         int32_t colour) = 0;
  // The same as Text, underlined.
  virtual void UnderlinedText(std::string_view text, int32_t size, double x, double y,
                              int32_t colour) = 0;

  // A filled polygon of `count` corners (x, y pairs in `xy`).
  virtual void FillPolygon(const double* xy, int32_t count, int32_t colour) = 0;

  // Lines (solid and dashed) and polygons drawn until it is switched off again
  // are anti-aliased; everything else never is.
  virtual void SetAntialiasing(bool on) = 0;

  // Until the matching Unclip, only the pixels from (left, top) to (right,
  // bottom), both included, change (within any clip already in force);
  // everything else is drawn as if the whole picture were.
  virtual void Clip(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  virtual void Unclip() = 0;
};

// The pixel a picture coordinate stands for (halves round up).
inline int32_t PixelOf(double v) {
  return static_cast<int32_t>(std::floor(v + 0.5));
}

}  // namespace kestrel
