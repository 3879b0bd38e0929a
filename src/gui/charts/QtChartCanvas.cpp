/*
 * Draws chart pictures into a QImage. Flat spans, 1-pixel anti-aliased lines and straight dashes
 * are written straight into the image's memory. Polygons, wide or translucent lines and text go
 * through a QPainter that starts only when first needed. Clip and Unclip keep a stack of clip
 * rectangles that both paths honour. Every drawing call adds its bounds to the touched area, which
 * KeptChartView turns into the widget rectangle to repaint. Colours arrive as integers with red in
 * the low byte, and ChartColour and Argb turn them into a QColor or a 32-bit pixel.
 */
#include "charts/QtChartCanvas.h"

#include <algorithm>
#include <cmath>

#include "charts/ChartGeometry.h"

namespace kestrel {

namespace {

// Rounds half up: Px(2.5) is 3 and Px(-2.5) is -2.
int Px(double v) {
  return static_cast<int>(std::floor(v + 0.5));
}

// Swaps the red and blue bytes and adds full alpha: 0x0000FF, red by ChartColour's reading,
// becomes 0xFFFF0000.
uint32_t Argb(int32_t colour) {
  const auto c = static_cast<uint32_t>(colour);
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Dash and gap length, in pixels.
constexpr int kDash = 3;

// Anti-aliased drawing is exact: a picture coordinate names a pixel's centre,
// which Qt places half a pixel in from the pixel's corner.
QPointF Centre(double x, double y) {
  return QPointF(x + 0.5, y + 0.5);
}

}  // namespace

// Low byte red, next byte green, third byte blue; the top byte is ignored.
QColor ChartColour(int32_t colour, int32_t alpha) {
  const auto c = static_cast<uint32_t>(colour);
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF), alpha);
}

// ---- texts ----------------------------------------------------------------------

const QFont& ChartTextCache::FontOf(int32_t size, bool underlined) {
  // A size outside 1..kSizes-1 uses the nearer valid one, so the index always stays within the
  // arrays.
  const int i = std::clamp(size, 1, kSizes - 1);
  // Each size's plain and underlined fonts are built together on first use and kept, so the
  // returned reference lives as long as the cache.
  if (!made_[i]) {
    QFont font;
    font.setFamilies({"Times New Roman", "Liberation Serif"});
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(TextPixelHeight(i));
    font.setWeight(QFont::Normal);
    fonts_[i] = font;
    font.setUnderline(true);
    underlined_[i] = font;
    made_[i] = true;
  }
  return underlined ? underlined_[i] : fonts_[i];
}

// ---- canvas ---------------------------------------------------------------------

QtChartCanvas::QtChartCanvas(QImage& picture, ChartTextCache& texts)
    : picture_(picture), texts_(texts) {
  // Taken before the painter starts, so that no copy of the pixels is made.
  bits_ = picture_.bits();
  // Bytes per row, which may exceed width * 4, so pixel rows are reached by stride rather than by
  // width.
  stride_ = picture_.bytesPerLine();
}

QtChartCanvas::~QtChartCanvas() {
  // Ends painting so the image is complete before the view copies it.
  if (painter_.isActive()) painter_.end();
}

QPainter& QtChartCanvas::Painter() {
  // The painter begins on first need and picks up the anti-aliasing setting and any clip already
  // in force.
  if (!painter_.isActive()) {
    painter_.begin(&picture_);
    painter_.setRenderHint(QPainter::Antialiasing, antialiased_);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    if (!clip_.isNull()) painter_.setClipRect(clip_);
  }
  return painter_;
}

void QtChartCanvas::Span(int x1, int y1, int x2, int y2, uint32_t argb) {
  // Corners may come in either order, and the span includes both of them.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clamped to the clip and the picture; a span lying wholly outside writes and touches nothing.
  const QRect area = clip_.isNull() ? picture_.rect() : clip_ & picture_.rect();
  x1 = std::max(x1, area.left());
  y1 = std::max(y1, area.top());
  x2 = std::min(x2, area.right());
  y2 = std::min(y2, area.bottom());
  if (x1 > x2 || y1 > y2 || bits_ == nullptr) return;
  for (int y = y1; y <= y2; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(bits_ + y * stride_);
    std::fill(row + x1, row + x2 + 1, argb);
  }
  Touch(QRect(QPoint(x1, y1), QPoint(x2, y2)));
}

void QtChartCanvas::Fill(int32_t colour) {
  // Under a clip only the clip rectangle is filled; otherwise the whole image is filled in one
  // call.
  if (!clip_.isNull()) {
    Span(clip_.left(), clip_.top(), clip_.right(), clip_.bottom(), Argb(colour));
    return;
  }
  picture_.fill(Argb(colour));
  Touch(picture_.rect());
}

void QtChartCanvas::FillPolygon(const double* xy, int32_t count, int32_t colour) {
  // Fewer than three points enclose no area.
  if (count < 3) return;
  QPolygonF polygon;
  for (int32_t i = 0; i < count; ++i)
    polygon << (antialiased_ ? Centre(xy[2 * i], xy[2 * i + 1])
                             : QPointF(Px(xy[2 * i]), Px(xy[2 * i + 1])));
  QPainter& p = Painter();
  p.setPen(Qt::NoPen);
  p.setBrush(ChartColour(colour));
  p.drawPolygon(polygon);
  p.setBrush(Qt::NoBrush);
  // Bounds widened by one pixel each way to cover anti-aliased edge pixels.
  Touch(polygon.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1));
}

void QtChartCanvas::SmoothLine(double x1, double y1, double x2, double y2, uint32_t argb) {
  // Anti-aliased 1-pixel lines, rasterised here rather than by Qt: they are
  // most of a K-line picture's work, and a clipped repaint covers every pixel
  // exactly as the whole picture does.
  TouchLine(x1, y1, x2, y2, 1);
  // Steep lines are walked along y by swapping the axes, so each step moves one pixel on the major
  // axis and at most one on the minor axis.
  const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
  if (steep) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  // The walk always runs from the lower major coordinate to the higher.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const QRect area = clip_.isNull() ? picture_.rect() : clip_ & picture_.rect();
  if (area.isEmpty() || bits_ == nullptr) return;
  const int left = area.left(), right = area.right(), top = area.top(), bottom = area.bottom();
  // Red and blue, and likewise alpha and green, sit in separate 16-bit lanes, so each pair blends
  // in one multiply.
  const uint32_t srb = argb & 0xFF00FF, sag = (argb >> 8) & 0xFF00FF;
  auto plot = [&](int major, int minor, double coverage) {
    const int x = steep ? minor : major;
    const int y = steep ? major : minor;
    if (x < left || x > right || y < top || y > bottom || coverage <= 0) return;
    auto* pixel = reinterpret_cast<uint32_t*>(bits_ + y * stride_) + x;
    // Coverage is scaled to 0..256, and full coverage writes the colour outright.
    const auto a = static_cast<uint32_t>(coverage * 256 + 0.5);
    if (a >= 256) {
      *pixel = argb;
      return;
    }
    // Premultiplied channels, opaque source: d = s * a + d * (1 - a).
    const uint32_t d = *pixel;
    // Example: a = 128 with a source channel of 0xFF over a destination of 0x00 gives (0xFF * 128)
    // >> 8 = 127 in that lane; the mask drops bits carried in from the lower lane.
    const uint32_t rb = ((srb * a + (d & 0xFF00FF) * (256 - a)) >> 8) & 0xFF00FF;
    const uint32_t ag = ((sag * a + ((d >> 8) & 0xFF00FF) * (256 - a)) >> 8) & 0xFF00FF;
    *pixel = rb | (ag << 8);
  };
  const double dx = x2 - x1;
  // dx is 0 only when both ends are the same point, since the swaps leave |dy| <= dx. The gradient
  // then does not matter, and the division is avoided.
  const double gradient = dx == 0 ? 1 : (y2 - y1) / dx;
  auto fraction = [](double v) { return v - std::floor(v); };
  // The ends cover their pixels by how much of them the line reaches.
  const double xEnd1 = std::round(x1);
  const double yEnd1 = y1 + gradient * (xEnd1 - x1);
  // Example: x1 = 2.3 rounds to end column 2, and gap1 = 1 - fraction(2.8) = 0.2 of that column is
  // covered.
  const double gap1 = 1 - fraction(x1 + 0.5);
  const int from = static_cast<int>(xEnd1);
  plot(from, static_cast<int>(std::floor(yEnd1)), (1 - fraction(yEnd1)) * gap1);
  plot(from, static_cast<int>(std::floor(yEnd1)) + 1, fraction(yEnd1) * gap1);
  const double xEnd2 = std::round(x2);
  const double yEnd2 = y2 + gradient * (xEnd2 - x2);
  // Example: x2 = 7.3 rounds to end column 7, and gap2 = fraction(7.8) = 0.8.
  const double gap2 = fraction(x2 + 0.5);
  const int to = static_cast<int>(xEnd2);
  // A line within one column plots its end only once.
  if (to != from) {
    plot(to, static_cast<int>(std::floor(yEnd2)), (1 - fraction(yEnd2)) * gap2);
    plot(to, static_cast<int>(std::floor(yEnd2)) + 1, fraction(yEnd2) * gap2);
  }
  // Each column between the ends splits full coverage across the two rows the line's y falls
  // between: y = 4.25 gives 0.75 to row 4 and 0.25 to row 5.
  double y = yEnd1 + gradient;
  for (int x = from + 1; x < to; ++x, y += gradient) {
    const int row = static_cast<int>(std::floor(y));
    plot(x, row, 1 - fraction(y));
    plot(x, row + 1, fraction(y));
  }
}

void QtChartCanvas::SetAntialiasing(bool on) {
  antialiased_ = on;
  // Applied at once if painting has begun; otherwise Painter() applies it when painting starts.
  if (painter_.isActive()) painter_.setRenderHint(QPainter::Antialiasing, on);
}

void QtChartCanvas::TouchLine(double x1, double y1, double x2, double y2, double width) {
  // The endpoints' bounds, padded by the width plus one pixel: a width of 1 pads 2 pixels each
  // way.
  const int pad = static_cast<int>(std::ceil(width)) + 1;
  Touch(QRect(QPoint(static_cast<int>(std::floor(std::min(x1, x2))),
                     static_cast<int>(std::floor(std::min(y1, y2)))),
              QPoint(static_cast<int>(std::ceil(std::max(x1, x2))),
                     static_cast<int>(std::ceil(std::max(y1, y2)))))
            .adjusted(-pad, -pad, pad, pad));
}

void QtChartCanvas::Clip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Pushes the previous clip so that Unclip restores it.
  clips_.push_back(clip_);
  QRect r(QPoint(left, top), QPoint(right, bottom));
  // An empty intersection still clips everything away (a null rectangle
  // would mean no clip).
  if (!clip_.isNull()) r = (r & clip_).isEmpty() ? QRect(-2, -2, 1, 1) : r & clip_;
  clip_ = r;
  if (painter_.isActive()) painter_.setClipRect(clip_);
}

void QtChartCanvas::Unclip() {
  // An Unclip with nothing pushed leaves no clip at all.
  clip_ = clips_.empty() ? QRect() : clips_.back();
  if (!clips_.empty()) clips_.pop_back();
  if (!painter_.isActive()) return;
  if (clip_.isNull())
    painter_.setClipping(false);
  else
    painter_.setClipRect(clip_);
}

void QtChartCanvas::Line(double x1, double y1, double x2, double y2, int32_t colour, double width,
                         int32_t alpha) {
  if (antialiased_) {
    const double length = std::hypot(x2 - x1, y2 - y1);
    // Thin opaque lines take the direct rasteriser; wider or translucent ones go through the
    // painter.
    if (width <= 1 && alpha == 255) {
      SmoothLine(x1, y1, x2, y2, Argb(colour));
      return;
    }
    QPainter& p = Painter();
    const QPointF a = Centre(x1, y1), b = Centre(x2, y2);
    // A zero-length line gives the band no direction, so it falls back to the pen.
    if (width <= 1 || length <= 0) {
      p.setPen(QPen(ChartColour(colour, alpha), width, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(a, b);
    } else {
      // A wide line as the band it covers: Qt's stroker would cut a long line
      // at a clip first and cover its pixels a shade differently.
      const QPointF across((y1 - y2) / length * width / 2, (x2 - x1) / length * width / 2);
      p.setPen(Qt::NoPen);
      p.setBrush(ChartColour(colour, alpha));
      p.drawPolygon(QPolygonF({a + across, b + across, b - across, a - across}));
      p.setBrush(Qt::NoBrush);
    }
    TouchLine(x1, y1, x2, y2, width);
    return;
  }
  // Without anti-aliasing, every end rounds to a whole pixel first.
  const int ax = Px(x1), ay = Px(y1), bx = Px(x2), by = Px(y2);
  const bool straight = ax == bx || ay == by;
  // A 3-pixel line spans one pixel either side of its centre line.
  const int half = width >= 3 ? 1 : 0;
  // Opaque horizontal or vertical lines become direct spans: Line(10, 5, 20, 5, c, 3) fills
  // columns 10..20 of rows 4..6.
  if (straight && alpha == 255) {
    if (ay == by)
      Span(ax, ay - half, bx, by + half, Argb(colour));
    else
      Span(ax - half, ay, bx + half, by, Argb(colour));
    return;
  }
  QPainter& p = Painter();
  // Translucent straight lines are filled through the painter, so they blend with the picture.
  if (straight) {
    const QRect r =
        ay == by ? QRect(QPoint(std::min(ax, bx), ay - half), QPoint(std::max(ax, bx), ay + half))
                 : QRect(QPoint(ax - half, std::min(ay, by)), QPoint(ax + half, std::max(ay, by)));
    p.fillRect(r, ChartColour(colour, alpha));
    Touch(r);
    return;
  }
  // Slanted lines go to the pen, and the touched box is padded by the width plus one pixel.
  p.setPen(QPen(ChartColour(colour, alpha), width, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(ax, ay), QPointF(bx, by));
  const int pad = static_cast<int>(std::ceil(width)) + 1;
  Touch(
      QRect(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx), std::max(ay, by)))
          .adjusted(-pad, -pad, pad, pad));
}

void QtChartCanvas::DashedLine(double x1, double y1, double x2, double y2, int32_t colour) {
  if (antialiased_) {
    // Dash by dash, each measured from the line's start.
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    if (length <= 0) return;
    const uint32_t argb = Argb(colour);
    // A dash starts every 2 * kDash along the line, and the last dash stops at the end: a length
    // of 10 draws 0..3 and 6..9.
    for (double t = 0; t < length; t += 2 * kDash) {
      const double e = std::min(t + kDash, length);
      SmoothLine(x1 + dx * t / length, y1 + dy * t / length, x1 + dx * e / length,
                 y1 + dy * e / length, argb);
    }
    return;
  }
  const int ax = Px(x1), ay = Px(y1), bx = Px(x2), by = Px(y2);
  const uint32_t argb = Argb(colour);
  if (ay == by || ax == bx) {
    const bool across = ay == by;
    const int from = across ? ax : ay;
    const int to = across ? bx : by;
    // step lets a line given end-first still dash from its first point.
    const int step = from <= to ? 1 : -1;
    // The pixel count includes both ends, and each dash covers kDash pixels: from 0 to 9 gives
    // pixels 0..2 and 6..8.
    const int length = std::abs(to - from) + 1;
    for (int i = 0; i < length; i += 2 * kDash) {
      const int a = from + step * i;
      const int b = from + step * std::min(i + kDash - 1, length - 1);
      if (across)
        Span(a, ay, b, ay, argb);
      else
        Span(ax, a, ax, b, argb);
    }
    return;
  }
  QPainter& p = Painter();
  QPen pen(ChartColour(colour), 1);
  // Slanted dashes go through the pen in the same on-off pattern; at pen width 1 its units are
  // pixels.
  pen.setDashPattern({kDash, kDash});
  p.setPen(pen);
  p.drawLine(QPointF(ax, ay), QPointF(bx, by));
  Touch(
      QRect(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx), std::max(ay, by)))
          .adjusted(-1, -1, 1, 1));
}

void QtChartCanvas::FillRect(double left, double top, double right, double bottom, int32_t colour) {
  // Corners are rounded to pixels, both inclusive, and the fill is opaque.
  Span(Px(left), Px(top), Px(right), Px(bottom), Argb(colour));
}

void QtChartCanvas::DrawText(std::string_view text, const QFont& font, double x, double y,
                             bool right, int32_t colour) {
  if (text.empty()) return;
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QPainter& p = Painter();
  const QSize size = texts_.Shaped().Size(p, s, font).toSize();
  // Right-aligned text ends at x; the top-left corner is then rounded to a pixel.
  const QPoint at(Px(right ? x - size.width() : x), Px(y));
  const QRect box = QRect(at, size).adjusted(-1, -1, 1, 1);
  // Text wholly outside the clip is skipped and touches nothing.
  if (!clip_.isNull() && !clip_.intersects(box)) return;
  texts_.Shaped().Draw(p, at, s, font, ChartColour(colour));
  Touch(box);
}

void QtChartCanvas::Text(std::string_view text, int32_t size, double x, double y, int32_t colour) {
  DrawText(text, texts_.FontOf(size), x, y, false, colour);
}

void QtChartCanvas::TextRight(std::string_view text, int32_t size, double right, double y,
                              int32_t colour) {
  DrawText(text, texts_.FontOf(size), right, y, true, colour);
}

void QtChartCanvas::UnderlinedText(std::string_view text, int32_t size, double x, double y,
                                   int32_t colour) {
  DrawText(text, texts_.FontOf(size, true), x, y, false, colour);
}

}  // namespace kestrel
