#pragma once

#include <QColor>
#include <QFont>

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

// Return or the keypad's Enter, with or without modifiers.
bool IsEnterKey(const QKeyEvent& event);

}  // namespace kestrel
