#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <vector>

class QColor;
class QPainter;
class QPointF;
class QRectF;
class QSizeF;

namespace kestrel {

// Draws short single-line texts the way QPainter::drawText does, but shapes
// each text only once: the glyphs of a text laid out for a font are kept and
// drawn again on every later repaint. Panes that repaint the same digits,
// times and prices many times a second spend most of drawText in shaping.
//
// Line breaks and tabs are drawn as spaces; nothing is elided. A text is kept
// per font (and, for fonts sized in points, per device resolution), so a
// different font never reuses another font's glyphs. At most `capacity` texts
// are kept: those not drawn for a while are dropped first.
// UI thread only.
class ShapedTextCache {
 public:
  explicit ShapedTextCache(int capacity = 1024);

  // The text with the top-left corner of its line at `topLeft`.
  void Draw(QPainter& painter, const QPointF& topLeft, const QString& text, const QFont& font,
            const QColor& colour);
  // The text placed in `rect` as drawText(rect, flags, text) places it:
  // Qt::AlignLeft/AlignRight/AlignHCenter, Qt::AlignTop/AlignBottom/AlignVCenter,
  // clipped to the rectangle when it does not fit unless Qt::TextDontClip.
  // Other flags are ignored.
  void Draw(QPainter& painter, const QRectF& rect, int flags, const QString& text,
            const QFont& font, const QColor& colour);
  // Both leave the painter's pen set to the text's colour (its font is left
  // alone): a caller drawing many texts in a row need not save and restore
  // the painter around each.

  // Width and height of the text's line, as drawText would use to align it.
  QSizeF Size(QPainter& painter, const QString& text, const QFont& font);

  // Texts currently kept.
  int Count() const;
  // Drops every kept text (after the system's fonts changed, say).
  void Clear();

 private:
  struct Shape {
    QList<QGlyphRun> runs;  // glyphs with the line's top-left at (0, 0)
    qreal width = 0;        // the line's natural width
    qreal advance = 0;      // the line's advance, what centring and right alignment use
    qreal height = 0;       // the line's height
  };
  struct Key {
    QString text;
    int font = 0;  // a FontId's id
    bool operator==(const Key&) const = default;
    friend size_t qHash(const Key& key, size_t seed) { return qHash(key.text, seed ^ key.font); }
  };
  // A font on devices of one resolution. Ids are never reused, so texts of a
  // font no longer listed can never be taken for another font's.
  struct FontId {
    QFont font;
    int dpi = 0;  // 0 for a font sized in pixels
    int id = 0;
    QFont deviceFont;  // the font as the device draws it, what texts are laid out in
  };

  const Shape& ShapeOf(QPainter& painter, const QString& text, const QFont& font);
  const FontId& FontIdOf(QPainter& painter, const QFont& font);
  Shape Layout(const QString& text, const QFont& deviceFont);

  // Two generations: a text drawn from the older one moves to the newer one;
  // when the newer one is full, the older one is dropped.
  int generationSize_;
  QHash<Key, Shape> recent_, older_;
  std::vector<FontId> fonts_;  // most recently used last
  int nextFontId_ = 0;
  // One face object per font engine, shared by all kept glyph runs: letting
  // go of each run's own face made dropping a generation slower.
  QList<QRawFont> faces_;
};

}  // namespace kestrel
