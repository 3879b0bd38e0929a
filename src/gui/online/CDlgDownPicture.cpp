/*
 * A dialog with one progress bar that, once shown, waits kStartDelayMs on a single-shot timer and
 * then runs FetchPicture. FetchPicture reports progress through the private FetchProgress
 * overrides into progress_, which wraps bar_. showEvent starts the timer, and RunFetch runs the
 * fetch at most once, guarded by ran_.
 */
#include "online/CDlgDownPicture.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include "online/HistoryQuery.h"

namespace kestrel {

CDlgDownPicture::CDlgDownPicture(Fetcher& fetcher, const ServiceBases& bases, std::string dayText,
                                 std::filesystem::path pictureFile, QWidget* parent)
    : QDialog(parent),
      fetcher_(fetcher),
      bases_(bases),
      dayText_(std::move(dayText)),
      pictureFile_(std::move(pictureFile)) {
  setWindowTitle(QString::fromStdString(dayText_));
  bar_ = new QProgressBar(this);
  bar_->setObjectName("progress");
  bar_->setTextVisible(false);
  bar_->setMinimumWidth(260);
  progress_ = FetchProgressBar(bar_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar_);
  setFixedSize(sizeHint());

  startTimer_.setSingleShot(true);
  startTimer_.setInterval(kStartDelayMs);
  connect(&startTimer_, &QTimer::timeout, this, &CDlgDownPicture::RunFetch);
}

void CDlgDownPicture::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later show events start nothing: the timer is skipped while it is pending and once ran_ is
  // set.
  if (!ran_ && !startTimer_.isActive()) startTimer_.start();
}

void CDlgDownPicture::RunFetch() {
  startTimer_.stop();
  if (ran_) return;
  ran_ = true;
  const bool stored = FetchPicture(fetcher_, bases_, dayText_, pictureFile_, this);
  // done is called directly because reject() is overridden to do nothing; done(Rejected) still
  // closes the dialog when no picture was stored.
  done(stored ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace kestrel
