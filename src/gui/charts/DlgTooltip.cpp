#include "charts/DlgTooltip.h"

#include <QLabel>

#include "widgets/Fonts.h"

namespace kestrel {

CDlgTooltip::CDlgTooltip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 255, 192));
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
  label_ = new QLabel(this);
  label_->setTextFormat(Qt::PlainText);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_->setPalette(pal);
}

void CDlgTooltip::ShowText(const QString& text, const QPoint& at, const QSize& size,
                           int pixelHeight) {
  // A font request of that height, as tall as a line may be.
  label_->setFont(CellHeightFont(pixelHeight, QFont::Medium));
  label_->setText(text);
  // Faces here are wider than the sizes were made for: the window grows to
  // show every line whole rather than cut the figures off.
  setGeometry(QRect(at, size.expandedTo(label_->sizeHint())));
  label_->setGeometry(rect());
  show();
}

QString CDlgTooltip::Text() const {
  return label_->text();
}

}  // namespace kestrel
