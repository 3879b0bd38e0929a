/*
 * Paints a cell in two steps: the selection highlight or the model's background colour, then the
 * display text through the shaped-text cache in the model's colour and alignment.
 */
#include "widgets/PlainTextDelegate.h"

#include <QPainter>

namespace kestrel {

void PlainTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  if (selected) {
    painter->fillRect(option.rect, option.palette.highlight());
  } else if (const QVariant back = index.data(Qt::BackgroundRole); back.canConvert<QColor>()) {
    painter->fillRect(option.rect, back.value<QColor>());
  }
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return;
  const QVariant colour = index.data(Qt::ForegroundRole);
  QColor pen =
      colour.canConvert<QColor>() ? colour.value<QColor>() : option.palette.color(QPalette::Text);
  // On a selected cell the highlighted-text colour replaces the model's foreground colour, so the
  // text stays readable on the highlight.
  if (selected) pen = option.palette.color(QPalette::HighlightedText);
  const QVariant align = index.data(Qt::TextAlignmentRole);
  // With no alignment role, text sits left and vertically centred.
  const int flags = align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
  // The view sets its pen again wherever it draws with one, so the text's
  // pen is left set.
  texts_.Draw(*painter, option.rect, flags, text, option.font, pen);
}

}  // namespace kestrel
