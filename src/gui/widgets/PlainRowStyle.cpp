/*
 * Installs one shared proxy style on item views; it skips the per-row panel primitive alone and
 * hands every other primitive to the base style.
 */
#include "widgets/PlainRowStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QProxyStyle>

namespace kestrel {

namespace {

class PlainRowStyle final : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelItemViewRow) return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

}  // namespace

void UsePlainRows(QAbstractItemView& view) {
  // One for every list, living as long as the application.
  static PlainRowStyle* const style = [] {
    auto* s = new PlainRowStyle;
    s->setParent(qApp);
    return s;
  }();
  view.setStyle(style);
}

}  // namespace kestrel
