/*
 * Checks that a text cache draws the same pixels as QPainter::drawText, for text placed in a
 * rectangle or at a point. Each test paints the cached path and the drawText path on two identical
 * black 160x48 canvases at the same dpi. It then requires that no pixel differs by more than 2 in
 * any colour channel. The cases cover scripts, alignments, fonts, resolutions, colours, transforms
 * and a bounded capacity with eviction.
 */
#include "widgets/ShapedTextCache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <string>

#include "widgets/Fonts.h"

namespace kestrel {
namespace {

const QColor kBackground(0, 0, 0);
const QColor kYellow(255, 255, 0);

QImage Canvas(int dpi = 96) {
  QImage image(160, 48, QImage::Format_RGB32);
  image.fill(kBackground);
  // QImage takes its logical dpi from dots per meter, so point-sized fonts scale with this value;
  // 96 dpi gives 96 / 0.0254 ≈ 3779.5, rounded to 3780.
  const int dotsPerMeter = qRound(dpi / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  return image;
}

QImage Painted(const std::function<void(QPainter&)>& paint, int dpi = 96) {
  QImage image = Canvas(dpi);
  QPainter painter(&image);
  paint(painter);
  return image;
}

int InkPixels(const QImage& image) {
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != kBackground.rgb();
  return ink;
}

// Pixels whose channels differ by more than a rounding step.
int DifferentPixels(const QImage& a, const QImage& b) {
  int different = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      // Takes the largest difference over red, green and blue; alpha is not compared.
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
      // A tolerance of 2 absorbs blending round-off: channels of 128 and 130 pass, 128 and 131
      // count as different.
      different += d > 2;
    }
  }
  return different;
}

// The cached drawing against QPainter::drawText on the same canvas.
void ExpectSameAsDrawText(const QImage& cached, const QImage& drawText) {
  // Without this guard, two blank canvases would show zero differing pixels and the test would
  // pass with nothing drawn.
  EXPECT_GT(InkPixels(drawText), 0) << "nothing drawn to compare";
  EXPECT_EQ(DifferentPixels(cached, drawText), 0);
}

QFont PixelFont(int pixels, QFont::Weight weight = QFont::Normal) {
  QFont font;
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

TEST(ShapedTextCache, RectangleDrawingLooksLikeDrawText) {
  struct Case {
    const char* text;
    QRectF rect;
    int flags;
  };
  const Case cases[] = {
      {"8123", {0, 0, 80, 21}, Qt::AlignCenter},
      {"09:00:01", {3, 5, 90, 21}, Qt::AlignCenter},
      {"12", {0, 0, 80, 21}, Qt::AlignLeft | Qt::AlignVCenter},
      {"12345", {0, 0, 80, 21}, Qt::AlignRight | Qt::AlignVCenter},
      {"8123", {0, 0, 80, 40}, Qt::AlignHCenter | Qt::AlignBottom},
      {"8123", {0, 0, 80, 40}, Qt::AlignLeft | Qt::AlignTop},
      {"時間 小台指", {0, 0, 150, 30}, Qt::AlignCenter},  // glyphs from a fallback face
      {"8 ", {0, 0, 81, 21}, Qt::AlignCenter},            // a trailing space
      {"a\tb\nc", {0, 0, 100, 21}, Qt::AlignCenter},      // drawn on one line
      {"8123", {10.5, 3.25, 61.5, 20.5}, Qt::AlignCenter},
      {"0123456789", {4, 4, 40, 12}, Qt::AlignCenter},  // too big: clipped to the rectangle
  };
  const QFont font = AppQFont(1);
  ShapedTextCache cache;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromUtf8(c.text);
    // Twice: the second drawing comes from the cache.
    for (int pass = 0; pass < 2; ++pass) {
      // The first pass shapes and stores the text; the second must produce identical pixels from
      // the stored shape.
      const QImage cached =
          Painted([&](QPainter& p) { cache.Draw(p, c.rect, c.flags, text, font, kYellow); });
      const QImage expected = Painted([&](QPainter& p) {
        p.setFont(font);
        p.setPen(kYellow);
        // TextSingleLine is added because the cache draws tabs and newlines on one line, as the
        // "a\tb\nc" case expects.
        p.drawText(c.rect, c.flags | Qt::TextSingleLine, text);
      });
      ExpectSameAsDrawText(cached, expected);
    }
  }
}

TEST(ShapedTextCache, PointDrawingPutsTheLineTopLeftThere) {
  const QFont font = PixelFont(15);
  ShapedTextCache cache;
  for (const char* text : {"09:00", "8123", "走勢圖"}) {
    SCOPED_TRACE(text);
    const QString t = QString::fromUtf8(text);
    // A fractional x makes the comparison sensitive to any rounding of the position by the cached
    // path.
    const QPointF at(7.5, 9);
    const QImage cached = Painted([&](QPainter& p) { cache.Draw(p, at, t, font, kYellow); });
    const QImage expected = Painted([&](QPainter& p) {
      p.setFont(font);
      p.setPen(kYellow);
      // A large rectangle anchored at the point, aligned top-left, puts the line's top-left at
      // `at`, which is the reference point drawing must match.
      p.drawText(QRectF(at, QSizeF(1000, 1000)), Qt::AlignLeft | Qt::AlignTop, t);
    });
    ExpectSameAsDrawText(cached, expected);
    // The size is the box drawText aligns.
    QImage image = Canvas();
    QPainter painter(&image);
    painter.setFont(font);
    // Size must equal the bounding box that drawText computes for the same top-left alignment.
    EXPECT_EQ(
        cache.Size(painter, t, font),
        painter.boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, t).size());
  }
}

TEST(ShapedTextCache, FontsAndResolutionsNeverShareShapes) {
  QFont points;
  points.setPointSize(10);
  struct Case {
    const char* name;
    QFont font;
    int dpi;
  };
  // In order: each case draws after the one before has filled the cache.
  const Case cases[] = {
      {"small", PixelFont(12), 96},
      {"large", PixelFont(20), 96},
      {"bold", PixelFont(20, QFont::Bold), 96},
      {"points at 96 dpi", points, 96},
      {"points at 192 dpi", points, 192},
  };
  ShapedTextCache cache;
  const QString text = "8123";
  // One cache serves every case, so a shape looked up by text alone would come back at an earlier
  // case's size, weight or resolution; the last two cases differ only in dpi.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage cached = Painted(
        [&](QPainter& p) {
          cache.Draw(p, QRectF(0, 0, 160, 48), Qt::AlignCenter, text, c.font, kYellow);
        },
        c.dpi);
    const QImage expected = Painted(
        [&](QPainter& p) {
          p.setFont(c.font);
          p.setPen(kYellow);
          p.drawText(QRectF(0, 0, 160, 48), Qt::AlignCenter, text);
        },
        c.dpi);
    ExpectSameAsDrawText(cached, expected);
  }
}

TEST(ShapedTextCache, ColoursAndTransformsFollowThePainter) {
  const QFont font = AppQFont(1);
  ShapedTextCache cache;
  struct Case {
    const char* name;
    QColor colour;
    std::function<void(QPainter&)> transform;
  };
  const Case cases[] = {
      {"red", QColor(255, 0, 0), [](QPainter&) {}},
      {"green, translated", QColor(0, 255, 0), [](QPainter& p) { p.translate(3.5, 2.25); }},
      {"white, scaled", QColor(255, 255, 255), [](QPainter& p) { p.scale(1.5, 1.5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QRectF rect(2, 2, 90, 21);
    const QImage cached = Painted([&](QPainter& p) {
      // The transform is set before either drawing, so the cached shape must go through the
      // painter's current translation or 1.5x scale to match.
      c.transform(p);
      cache.Draw(p, rect, Qt::AlignCenter, "09:00:01", font, c.colour);
    });
    const QImage expected = Painted([&](QPainter& p) {
      c.transform(p);
      p.setFont(font);
      p.setPen(c.colour);
      p.drawText(rect, Qt::AlignCenter, "09:00:01");
    });
    ExpectSameAsDrawText(cached, expected);
  }
}

TEST(ShapedTextCache, KeepsAtMostItsCapacity) {
  const QFont font = PixelFont(14);
  // The cache is built with a capacity of 8 entries.
  ShapedTextCache cache(8);
  QImage image = Canvas();
  QPainter painter(&image);
  for (int i = 0; i < 100; ++i) {
    cache.Draw(painter, QPointF(0, 0), QString::number(i), font, kYellow);
    // Each iteration adds a new number and draws "often" again; 100 distinct numbers overrun 8
    // entries many times, and the count is checked after every pair.
    cache.Draw(painter, QPointF(0, 0), "often", font, kYellow);
    ASSERT_LE(cache.Count(), 8);
  }
  // Painting on the canvas must end before the canvas goes out of scope at the end of the test.
  painter.end();
  // Texts dropped long ago are shaped again, and still drawn right.
  const QImage cached =
      Painted([&](QPainter& p) { cache.Draw(p, QPointF(4, 4), "3", font, kYellow); });
  const QImage expected = Painted([&](QPainter& p) {
    p.setFont(font);
    p.setPen(kYellow);
    p.drawText(QRectF(4, 4, 100, 40), Qt::AlignLeft | Qt::AlignTop, "3");
  });
  ExpectSameAsDrawText(cached, expected);
}

}  // namespace
}  // namespace kestrel
