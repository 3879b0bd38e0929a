/*
 * Lays out the day download dialog. When it is given a DownloadEnvironment, it runs RunDayDownload
 * once with itself as the DownloadView and keeps the result for Result().
 */
#include "online/CDlgDownZip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel {

CDlgDownZip::CDlgDownZip(const DownloadEnvironment& env, const ChosenDay& day, QWidget* parent)
    : CDlgDownZip(parent) {
  env_.emplace(env);
  day_ = day;
}

CDlgDownZip::CDlgDownZip(QWidget* parent) : FetchJobDialog("下載資料", parent) {
  status_->setMinimumWidth(260);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addWidget(bar_);
  layout->addLayout(buttons);
  setFixedSize(sizeHint());
}

void CDlgDownZip::RunDownload() {
  // Without env_ (the parent-only constructor) nothing runs and result_ keeps its default.
  if (!env_ || !ClaimJob()) return;
  result_ = RunDayDownload(*env_, day_, *this);
  // Only a downloaded archive closes the dialog; otherwise it stays open.
  if (result_.archiveDownloaded) accept();
}

}  // namespace kestrel
