/*
 * Shows a picture file in a fixed-size dialog through a QMovie on a label, or shows a text notice
 * when the movie cannot read it. Each time the dialog is shown, it is re-centred on its screen.
 */
#include "online/CDlgHisPicture.h"

#include <QLabel>
#include <QMovie>
#include <QScreen>
#include <QVBoxLayout>

namespace kestrel {

CDlgHisPicture::CDlgHisPicture(const std::filesystem::path& pictureFile, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("歷史盤型");
  picture_ = new QLabel(this);
  picture_->setObjectName("picture");
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setStyleSheet("background: white;");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(picture_);
  setFixedSize(kWidth, kHeight);

  movie_ = new QMovie(QString::fromStdString(pictureFile.string()), QByteArray(), this);
  // A missing or unreadable file makes isValid false, and the label then shows the text instead.
  if (movie_->isValid()) {
    picture_->setMovie(movie_);
    movie_->start();
  } else {
    picture_->setText("圖檔無法顯示");
  }
}

void CDlgHisPicture::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the screen, not on the window that opened it.
  if (const QScreen* shown = screen()) move(shown->availableGeometry().center() - rect().center());
}

}  // namespace kestrel
