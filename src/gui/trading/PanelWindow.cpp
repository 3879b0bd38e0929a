/*
 * Small window helpers shared by the order panels. They provide the panel font, centring, showing
 * or raising a window, Enter detection, and saving and restoring a floating window's place through
 * references into the settings.
 */
#include "trading/PanelWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace kestrel {

QFont PanelFont() {
  QFont font = QApplication::font();
  font.setWeight(QFont::Medium);
  return font;
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  // Without a screen the window stays where it is.
  if (screen == nullptr) return;
  window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                         screen->availableGeometry()));
}

void PlaceAsKept(QWidget& window, const KeptPlace& place) {
  // A kept width of 400 with an extraWidth of 10 opens at 410; KeepPlace later subtracts the 10
  // and stores 400 again.
  window.resize(place.width + place.extraWidth, place.height + place.extraHeight);
  if (place.x != 0)
    window.move(place.x, place.y);
  else
    CentreOnScreen(window);
}

void KeepPlace(const QWidget& window, const KeptPlace& place) {
  // A hidden window leaves the settings untouched.
  if (!window.isVisible()) return;
  place.x = window.x();
  place.y = window.y();
  place.width = window.width() - place.extraWidth;
  place.height = window.height() - place.extraHeight;
}

void ShowOnTop(QWidget& window) {
  if (window.isVisible())
    window.raise();
  else
    window.show();
}

bool IsEnterKey(const QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace kestrel
