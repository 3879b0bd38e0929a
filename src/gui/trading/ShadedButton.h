#pragma once

#include <QColor>
#include <QPushButton>

namespace kestrel {

// A push button that paints its own face in one tint: a shade from lighter at
// the top to the tint itself, a darker border, and its text in black or white,
// whichever reads on the tint. Pressed buttons shade the other way; disabled
// ones fade to grey. Only the face differs from a QPushButton.
class ShadedButton : public QPushButton {
  Q_OBJECT

 public:
  ShadedButton(const QString& text, const QColor& tint, QWidget* parent = nullptr);

  QColor Tint() const { return tint_; }
  void SetTint(const QColor& tint);
  // The colour the text is drawn in on this tint.
  QColor Ink() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor tint_;
};

}  // namespace kestrel
