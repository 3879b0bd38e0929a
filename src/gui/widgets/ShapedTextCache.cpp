#include "widgets/ShapedTextCache.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kestrel {

namespace {

// More fonts than a pane or two ever draw with at once.
constexpr size_t kMaxFonts = 16;
// Font engines a cache shares faces for (fonts and their fallbacks).
constexpr qsizetype kMaxFaces = 64;
// The line width drawText lays an unwrapped text out in.
constexpr qreal kUnwrapped = 0x01000000;

void UsePen(QPainter& painter, const QColor& colour) {
  const QPen& pen = painter.pen();
  if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.color() != colour)
    painter.setPen(colour);
}

// drawText cuts the line's position to its 1/64-pixel fixed point (toward
// zero) before it adds the glyph offsets; glyphs sitting on a half pixel
// would otherwise round the other way.
QPointF LinePosition(qreal x, qreal y) {
  return {std::trunc(x * 64) / 64, std::trunc(y * 64) / 64};
}

bool IsBreakOrTab(QChar c) {
  return c == u'\n' || c == u'\r' || c == u'\t';
}

}  // namespace

ShapedTextCache::ShapedTextCache(int capacity) : generationSize_(std::max(1, capacity / 2)) {}

void ShapedTextCache::Draw(QPainter& painter, const QPointF& topLeft, const QString& text,
                           const QFont& font, const QColor& colour) {
  if (text.isEmpty()) return;
  const Shape& shape = ShapeOf(painter, text, font);
  UsePen(painter, colour);
  const QPointF origin = LinePosition(topLeft.x(), topLeft.y());
  for (const QGlyphRun& run : shape.runs) painter.drawGlyphRun(origin, run);
}

void ShapedTextCache::Draw(QPainter& painter, const QRectF& rect, int flags, const QString& text,
                           const QFont& font, const QColor& colour) {
  if (text.isEmpty()) return;
  const Shape& shape = ShapeOf(painter, text, font);
  // The offsets drawText works out: the line's box aligns by the line's
  // natural width, the glyphs by its advance.
  qreal y = 0;
  if (flags & Qt::AlignBottom)
    y = rect.height() - shape.height;
  else if (flags & Qt::AlignVCenter)
    y = (rect.height() - shape.height) / 2;
  qreal boxX = 0;
  qreal x = 0;
  if (flags & Qt::AlignRight) {
    boxX = rect.width() - shape.width;
    x = rect.width() - shape.advance;
  } else if (flags & Qt::AlignHCenter) {
    boxX = (rect.width() - shape.width) / 2;
    x = (rect.width() - shape.advance) / 2;
  }
  UsePen(painter, colour);
  const QPointF origin = LinePosition(rect.x() + x, rect.y() + y);
  const QRectF box(rect.x() + boxX, rect.y() + y, shape.width, shape.height);
  if ((flags & Qt::TextDontClip) || rect.contains(box)) {
    for (const QGlyphRun& run : shape.runs) painter.drawGlyphRun(origin, run);
    return;
  }
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  for (const QGlyphRun& run : shape.runs) painter.drawGlyphRun(origin, run);
  painter.restore();
}

QSizeF ShapedTextCache::Size(QPainter& painter, const QString& text, const QFont& font) {
  if (text.isEmpty()) return {0, QFontMetricsF(QFont(font, painter.device())).height()};
  const Shape& shape = ShapeOf(painter, text, font);
  return {shape.width, shape.height};
}

int ShapedTextCache::Count() const {
  return static_cast<int>(recent_.size() + older_.size());
}

void ShapedTextCache::Clear() {
  recent_.clear();
  older_.clear();
  fonts_.clear();
  faces_.clear();
}

const ShapedTextCache::Shape& ShapedTextCache::ShapeOf(QPainter& painter, const QString& text,
                                                       const QFont& font) {
  const FontId& id = FontIdOf(painter, font);
  Key key{text, id.id};
  if (const auto it = recent_.constFind(key); it != recent_.cend()) return *it;
  Shape shape;
  if (const auto it = older_.find(key); it != older_.end()) {
    shape = std::move(*it);
    older_.erase(it);
  } else {
    shape = Layout(text, id.deviceFont);
  }
  if (recent_.size() >= generationSize_) older_ = std::exchange(recent_, {});
  return *recent_.insert(std::move(key), std::move(shape));
}

const ShapedTextCache::FontId& ShapedTextCache::FontIdOf(QPainter& painter, const QFont& font) {
  // A font sized in points has other glyphs on a device of another resolution.
  const int dpi = font.pixelSize() > 0 ? 0 : painter.device()->logicalDpiY();
  const auto same = [&](const FontId& f) {
    return f.dpi == dpi && (f.font.isCopyOf(font) || f.font == font);
  };
  if (!fonts_.empty() && same(fonts_.back())) return fonts_.back();
  auto it = std::find_if(fonts_.begin(), fonts_.end(), same);
  if (it != fonts_.end()) {
    std::rotate(it, it + 1, fonts_.end());
    return fonts_.back();
  }
  if (fonts_.size() >= kMaxFonts) fonts_.erase(fonts_.begin());
  fonts_.push_back({font, dpi, nextFontId_++, QFont(font, painter.device())});
  return fonts_.back();
}

ShapedTextCache::Shape ShapedTextCache::Layout(const QString& text, const QFont& deviceFont) {
  // drawText's single-line rule: line breaks and tabs are spaces.
  QString line = text;
  if (std::any_of(line.cbegin(), line.cend(), IsBreakOrTab))
    std::replace_if(line.begin(), line.end(), IsBreakOrTab, QChar(u' '));
  QTextLayout layout(line, deviceFont);
  layout.beginLayout();
  QTextLine textLine = layout.createLine();
  textLine.setLineWidth(kUnwrapped);
  textLine.setPosition(QPointF(0, 0));
  layout.endLayout();

  Shape shape;
  shape.runs = layout.glyphRuns();
  for (QGlyphRun& run : shape.runs) {
    const QRawFont face = run.rawFont();
    const auto same = std::find(faces_.cbegin(), faces_.cend(), face);
    if (same != faces_.cend())
      run.setRawFont(*same);
    else if (faces_.size() < kMaxFaces)
      faces_.append(face);
  }
  shape.width = textLine.naturalTextWidth();
  shape.advance = textLine.horizontalAdvance();
  // drawText's line box is the unrounded ascent plus descent.
  shape.height = textLine.ascent() + textLine.descent();
  return shape;
}

}  // namespace kestrel
