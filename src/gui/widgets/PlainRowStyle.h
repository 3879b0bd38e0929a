#pragma once

class QAbstractItemView;

namespace kestrel {

// Lets a list whose delegate paints every cell's background and selection
// skip the style's own row panel under each cell: the lists repaint many
// cells a second, and the style works out its frame colours on every call.
// UI thread only.
void UsePlainRows(QAbstractItemView& view);

}  // namespace kestrel
