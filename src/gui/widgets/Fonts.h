#pragma once

#include <QFont>

namespace kestrel {

// Shared font number 1..13 as a QFont (system face, pixel height, weight).
QFont AppQFont(int number);

// The system face (or the face `base` asks for) at the largest pixel size
// whose line (ascent plus descent) fits in `cellHeight` pixels, as a font
// request of that height gives.
QFont CellHeightFont(int cellHeight, int weight, const QFont& base = QFont());

}  // namespace kestrel
