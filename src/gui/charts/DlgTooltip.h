#pragma once

#include <QWidget>

class QLabel;

namespace kestrel {

// The moving price query's window: borderless, one text on light yellow,
// shown beside the mouse without taking the focus from the chart.
class CDlgTooltip : public QWidget {
  Q_OBJECT

 public:
  explicit CDlgTooltip(QWidget* owner);

  // Shows `text` at the global point `at`, `size` pixels (more where the text
  // needs it), in a font whose lines are `pixelHeight` tall.
  void ShowText(const QString& text, const QPoint& at, const QSize& size, int pixelHeight);
  QString Text() const;

 private:
  QLabel* label_ = nullptr;
};

}  // namespace kestrel
