#pragma once

#include <QDialog>
#include <QTimer>

#include <filesystem>
#include <string>

#include "app/ServiceEndpoints.h"
#include "online/FetchProgressBar.h"
#include "online/Fetcher.h"

class QProgressBar;

namespace kestrel {

// The picture download of the historical query: one progress bar. 150 ms
// after it opens it fetches the day's picture into `pictureFile` and closes
// with OK, or with Cancel when there is no usable picture. It cannot be
// closed otherwise: the fetch is its only work.
class CDlgDownPicture : public QDialog, private FetchProgress {
  Q_OBJECT

 public:
  CDlgDownPicture(Fetcher& fetcher, const ServiceBases& bases, std::string dayText,
                  std::filesystem::path pictureFile, QWidget* parent = nullptr);

  // The fetch (the timer's work); runs at most once.
  void RunFetch();

  QProgressBar* ProgressBar() const { return bar_; }

  static constexpr int kStartDelayMs = 150;

 public slots:
  void reject() override {}  // Escape and the close box do nothing

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetRange(uint64_t maximum) override { progress_.SetRange(maximum); }
  void SetPosition(uint64_t position) override { progress_.SetPosition(position); }

  Fetcher& fetcher_;
  const ServiceBases& bases_;
  const std::string dayText_;
  const std::filesystem::path pictureFile_;
  QProgressBar* bar_ = nullptr;
  FetchProgressBar progress_{nullptr};
  QTimer startTimer_;
  bool ran_ = false;
};

}  // namespace kestrel
