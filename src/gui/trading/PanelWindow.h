#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>

class QKeyEvent;
class QWidget;

namespace kestrel {

// Tints of the market-order buttons, wherever they appear.
inline constexpr QRgb kMarketBuyTint = qRgb(255, 55, 55);
inline constexpr QRgb kMarketSellTint = qRgb(55, 255, 55);

// The order panels' font: the application's face at weight 500.
QFont PanelFont();

// Moves a window so that it sits in the middle of the free area of its screen.
void CentreOnScreen(QWidget& window);

// Where a floating window's place and size are kept in the settings. It is
// shown `extraWidth` / `extraHeight` larger than kept, and keeps its size
// less those, so a window left alone never grows.
struct KeptPlace {
  int32_t& x;
  int32_t& y;
  int32_t& width;
  int32_t& height;
  int extraWidth = 0;
  int extraHeight = 0;
};
// The first show's place: the kept one, or centred on the screen when x is 0.
void PlaceAsKept(QWidget& window, const KeptPlace& place);
// A shown window's place and size into the settings (not before it is shown:
// only what the user does counts).
void KeepPlace(const QWidget& window, const KeptPlace& place);
// Shown, or brought to the front when it already is.
void ShowOnTop(QWidget& window);

// Return or the keypad's Enter, with or without modifiers.
bool IsEnterKey(const QKeyEvent& event);

}  // namespace kestrel
