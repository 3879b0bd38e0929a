#pragma once

#include <QStyledItemDelegate>

#include "widgets/ShapedTextCache.h"

namespace kestrel {

// Paints a list cell as its text in its foreground colour and alignment, on
// its background colour when it has one, and the selection as a plain
// highlight: the report lists repaint many times a
// second during a replay, and the style's full item painting costs several
// times more than the text itself. Each text is shaped once and its glyphs
// drawn again on later repaints.
class PlainTextDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  mutable ShapedTextCache texts_;  // painting is const, the cache fills as it goes
};

}  // namespace kestrel
