// Drawing a tick list screen of short texts (40 rows of 6 cells) on an
// image: QPainter::drawText as the lists drew them, ShapedTextCache with its
// texts cached and with every text new, and two other ways to keep a text:
// QStaticText, and a picture of each text in each colour. The pictures are
// the fastest but come out in grey antialiasing only (an image never gets
// the LCD antialiasing a desktop may ask for), so the cache keeps glyphs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStaticText>

#include <vector>

#include "GuiBenchSupport.h"
#include "widgets/Fonts.h"
#include "widgets/ShapedTextCache.h"

namespace {

using namespace kestrel;

constexpr int kRows = 40, kCols = 6, kRowH = 21, kColW = 80;

struct Cell {
  QRect rect;
  QString text;
  QColor colour;
};

std::vector<Cell> Screen(int shift) {
  std::vector<Cell> cells;
  const QColor colours[] = {QColor(255, 255, 0), QColor(255, 0, 0), QColor(0, 255, 0),
                            QColor(255, 255, 255)};
  for (int r = 0; r < kRows; ++r) {
    const int t = r + shift;
    const QString texts[kCols] = {
        QString::asprintf("%02d:%02d:%02d", 9 + t / 3600, t / 60 % 60, t % 60),
        QString::number(8120 + t % 7),
        QString::number(8121 + t % 7),
        QString::number(8120 + t % 5),
        QString::number(1 + t % 13),
        QString::number(12000 + 3 * t)};
    for (int c = 0; c < kCols; ++c)
      cells.push_back({QRect(c * kColW, r * kRowH, kColW, kRowH), texts[c], colours[(r + c) % 4]});
  }
  return cells;
}

struct Fixture {
  Fixture() : image(kCols * kColW, kRows * kRowH, QImage::Format_RGB32), font(AppQFont(1)) {
    image.fill(Qt::black);
  }
  QImage image;
  QFont font;
  std::vector<Cell> cells = Screen(0);
};

void BM_DrawText(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    QPainter p(&f.image);
    for (const Cell& c : f.cells) {
      p.save();
      p.setFont(f.font);
      p.setPen(c.colour);
      p.drawText(c.rect, Qt::AlignCenter | Qt::TextSingleLine, c.text);
      p.restore();
    }
  }
}
BENCHMARK(BM_DrawText);

void BM_ShapedTextCache(benchmark::State& state) {
  Fixture f;
  ShapedTextCache cache;
  for (auto _ : state) {
    QPainter p(&f.image);
    for (const Cell& c : f.cells)
      cache.Draw(p, QRectF(c.rect), Qt::AlignCenter, c.text, f.font, c.colour);
  }
}
BENCHMARK(BM_ShapedTextCache);

// Every text new: what shaping into the cache costs over drawText.
void BM_ShapedTextCacheNewTexts(benchmark::State& state) {
  Fixture f;
  ShapedTextCache cache;
  int shift = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<Cell> cells = Screen(shift += kRows * 1000);
    state.ResumeTiming();
    QPainter p(&f.image);
    for (const Cell& c : cells)
      cache.Draw(p, QRectF(c.rect), Qt::AlignCenter, c.text, f.font, c.colour);
  }
}
BENCHMARK(BM_ShapedTextCacheNewTexts);

struct StaticEntry {
  QStaticText text;
  QSizeF size;
};

void BM_StaticText(benchmark::State& state) {
  Fixture f;
  QHash<QString, StaticEntry> cache;
  for (auto _ : state) {
    QPainter p(&f.image);
    p.setFont(f.font);
    for (const Cell& c : f.cells) {
      auto it = cache.find(c.text);
      if (it == cache.end()) {
        StaticEntry e{QStaticText(c.text), {}};
        e.text.setTextFormat(Qt::PlainText);
        e.text.prepare(QTransform(), f.font);
        e.size = e.text.size();
        it = cache.insert(c.text, e);
      }
      p.setPen(c.colour);
      const QPointF at(c.rect.x() + (c.rect.width() - it->size.width()) / 2,
                       c.rect.y() + (c.rect.height() - it->size.height()) / 2);
      p.drawStaticText(at, it->text);
    }
  }
}
BENCHMARK(BM_StaticText);

// A picture per text and colour, drawn at whole pixels.
void BM_TextImage(benchmark::State& state) {
  Fixture f;
  QHash<QString, QImage> cache;
  for (auto _ : state) {
    QPainter p(&f.image);
    for (const Cell& c : f.cells) {
      const QString key = c.text + QChar(0) + c.colour.name();
      auto it = cache.find(key);
      if (it == cache.end()) {
        const QFontMetrics fm(f.font);
        QImage img(fm.horizontalAdvance(c.text) + 2, fm.height(),
                   QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter ip(&img);
        ip.setFont(f.font);
        ip.setPen(c.colour);
        ip.drawText(QPoint(0, fm.ascent()), c.text);
        ip.end();
        it = cache.insert(key, img);
      }
      const QPoint at(c.rect.x() + (c.rect.width() - it->width()) / 2,
                      c.rect.y() + (c.rect.height() - it->height()) / 2);
      p.drawImage(at, *it);
    }
  }
}
BENCHMARK(BM_TextImage);

}  // namespace

int main(int argc, char** argv) {
  return kestrel::bench::RunGuiBenchmarks(argc, argv);
}
