#include "widgets/Fonts.h"

#include <QFontMetrics>

#include "app/AppFonts.h"

namespace kestrel {

// The family byte is not applied on purpose: the system's default face is the
// one that carries the Chinese glyphs. The height of a font request is the
// whole cell (ascent plus descent), not the letter size, so the pixel size is
// lowered until the face's line fits in it.
QFont AppQFont(int number) {
  const FontSpec& spec = AppFont(number);
  return CellHeightFont(spec.height, spec.weight);
}

QFont CellHeightFont(int cellHeight, int weight, const QFont& base) {
  QFont font = base;
  // Windows and Qt 6 share the 100..900 weight scale.
  font.setWeight(static_cast<QFont::Weight>(weight));
  int pixels = cellHeight;
  font.setPixelSize(pixels);
  while (pixels > 6) {
    const QFontMetrics metrics(font);
    if (metrics.ascent() + metrics.descent() <= cellHeight) break;
    font.setPixelSize(--pixels);
  }
  return font;
}

}  // namespace kestrel
