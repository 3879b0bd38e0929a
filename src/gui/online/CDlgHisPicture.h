#pragma once

#include <QDialog>

#include <filesystem>

class QLabel;
class QMovie;

namespace kestrel {

// The day's chart picture of the historical query ("歷史盤型"): 945 by 633
// pixels, centred on the screen, the picture filling it. An animated GIF
// plays its frames with their own delays until the dialog closes.
class CDlgHisPicture : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgHisPicture(const std::filesystem::path& pictureFile, QWidget* parent = nullptr);

  QMovie* Movie() const { return movie_; }
  QLabel* Picture() const { return picture_; }

  static constexpr int kWidth = 945;
  static constexpr int kHeight = 633;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QMovie* movie_ = nullptr;
  QLabel* picture_ = nullptr;
};

}  // namespace kestrel
