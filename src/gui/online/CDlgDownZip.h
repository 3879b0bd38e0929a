#pragma once

#include <optional>

#include "online/DayDownload.h"
#include "online/FetchJobDialog.h"

namespace kestrel {

// The day download dialog: the whole download runs in one pass; on success
// the dialog closes itself, after a stop it waits for "關閉" with the stop's
// text.
class CDlgDownZip : public FetchJobDialog, public DownloadView {
  Q_OBJECT

 public:
  CDlgDownZip(const DownloadEnvironment& env, const ChosenDay& day, QWidget* parent = nullptr);
  // The same dialog for a download that runs elsewhere (the classroom's, on
  // its polling thread): it only shows what the DownloadView calls, made on
  // this thread, tell it.
  explicit CDlgDownZip(QWidget* parent = nullptr);

  // The download (the timer's work); runs at most once.
  void RunDownload();

  // Of the download; nothing downloaded when it never ran.
  const DownloadResult& Result() const { return result_; }

  // The status line and the progress bar.
  void SetStatus(const std::string& text) override { ShowStatus(text); }
  void SetRange(uint64_t maximum) override { Progress().SetRange(maximum); }
  void SetPosition(uint64_t position) override { Progress().SetPosition(position); }

 private:
  void RunJob() override { RunDownload(); }

  std::optional<DownloadEnvironment> env_;  // none: the download runs elsewhere
  ChosenDay day_;
  DownloadResult result_;
};

}  // namespace kestrel
