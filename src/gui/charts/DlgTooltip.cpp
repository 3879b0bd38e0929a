#include "charts/DlgTooltip.h"

#include <QLabel>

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
  QFont f = font();
  f.setPixelSize(pixelHeight);
  f.setWeight(QFont::Medium);
  label_->setFont(f);
  label_->setText(text);
  setGeometry(QRect(at, size));
  label_->setGeometry(rect());
  show();
}

QString CDlgTooltip::Text() const {
  return label_->text();
}

}  // namespace kestrel
