#include "trading/ShadedButton.h"

#include <QLinearGradient>
#include <QPainter>

namespace kestrel {

namespace {

// Mixes `weight` (0..1) of `other` into `base`.
QColor Mix(const QColor& base, const QColor& other, double weight) {
  const auto mix = [weight](int a, int b) { return static_cast<int>(a + (b - a) * weight + 0.5); };
  return QColor(mix(base.red(), other.red()), mix(base.green(), other.green()),
                mix(base.blue(), other.blue()));
}

}  // namespace

ShadedButton::ShadedButton(const QString& text, const QColor& tint, QWidget* parent)
    : QPushButton(text, parent), tint_(tint) {}

void ShadedButton::SetTint(const QColor& tint) {
  if (tint == tint_) return;
  tint_ = tint;
  update();
}

QColor ShadedButton::Ink() const {
  // Lightness rather than luma: the market buttons' strong red keeps black text.
  return tint_.lightness() < 110 ? QColor(Qt::white) : QColor(Qt::black);
}

void ShadedButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  const bool pressed = isDown() || isChecked();
  const bool enabled = isEnabled();
  QColor face = tint_;
  QColor ink = Ink();
  if (!enabled) {
    const int grey = tint_.lightness();
    face = Mix(tint_, QColor(grey, grey, grey), 0.7);
    ink = Mix(face, ink, 0.45);
  }
  const QColor light = Mix(face, Qt::white, 0.6);
  const QColor dark = face.darker(160);

  // The lower part is the tint itself, so the colour asked for is what the
  // button mostly shows.
  QLinearGradient shade(r.topLeft(), r.bottomLeft());
  if (pressed) {
    shade.setColorAt(0.0, face);
    shade.setColorAt(0.55, face);
    shade.setColorAt(1.0, light);
  } else {
    shade.setColorAt(0.0, light);
    shade.setColorAt(0.45, face);
    shade.setColorAt(1.0, face);
  }
  p.fillRect(r, shade);
  p.setPen(dark);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  if (pressed) {
    p.setPen(face.darker(125));
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
  }

  // Pressed text sinks by a pixel, as on a raised button.
  const QRect textRect = r.adjusted(4, 2, -4, -2).translated(pressed ? 1 : 0, pressed ? 1 : 0);
  p.setPen(ink);
  p.setFont(font());
  p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, text());

  if (hasFocus()) {
    p.setPen(QPen(ink, 1, Qt::DotLine));
    p.drawRect(r.adjusted(3, 3, -4, -4));
  }
}

}  // namespace kestrel
