#include "classroom/StudentCommands.h"

#include <QString>

#include "app/MainFrame.h"
#include "app/TrainerContext.h"
#include "classroom/StudentMode.h"
#include "online/CDlgDownZip.h"
#include "online/CWebGrab.h"

namespace kestrel {

StudentCommands::StudentCommands(CMainFrame& frame, Prompter& prompter, Fetcher& commandFetcher,
                                 StudentSeams seams)
    : frame_(frame),
      prompter_(prompter),
      commandFetcher_(commandFetcher),
      pollMs_(seams.pollMs != 0 ? seams.pollMs : kStudentPollMs),
      ownPollFetcher_(seams.pollFetcher != nullptr ? nullptr : std::make_unique<CWebGrab>()),
      pollFetcher_(seams.pollFetcher != nullptr ? *seams.pollFetcher : *ownPollFetcher_),
      window_(queue_, *this, prompter, *this) {
  // Called on the polling thread once its request is queued: this thread's
  // event loop is told to run it.
  queue_.SetArrivalHook([this] { PostRunHandOffs(); });
}

StudentCommands::~StudentCommands() {
  Shutdown();
}

void StudentCommands::Toggle(const AccountState& account) {
  if (shutDown_) return;
  if (!mode_) {
    const AppConfig& config = frame_.Context().config;
    StudentConfig student;
    student.bases = config.bases;
    student.account = account;
    student.cacheFolder = config.folders.cache;
    student.dataFolder = config.folders.data;
    student.pollMs = pollMs_;
    mode_ = std::make_unique<StudentMode>(std::move(student), commandFetcher_, pollFetcher_, waits_,
                                          window_, prompter_);
  }
  const std::optional<std::string> paneText = mode_->Toggle();
  frame_.SetStudentMode(mode_->active());
  if (paneText) frame_.SetGeneralMessage(QString::fromStdString(*paneText));
}

bool StudentCommands::Active() const {
  return mode_ && mode_->active();
}

int StudentCommands::State() const {
  return mode_ ? mode_->state() : kStudentOff;
}

bool StudentCommands::ThreadRunning() const {
  return mode_ && mode_->poller().ThreadRunning();
}

void StudentCommands::HoldHandOffs(bool hold) {
  held_ = hold;
  if (!hold) PostRunHandOffs();  // what came meanwhile
}

void StudentCommands::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // Never from inside a request of the thread (HandOffRunning): the thread
  // would wait for this very call to return while it is joined.
  if (mode_) mode_->Shutdown();
  delete download_;
}

void StudentCommands::PostRunHandOffs() {
  QMetaObject::invokeMethod(
      this, [this] { RunHandOffs(); }, Qt::QueuedConnection);
}

void StudentCommands::RunHandOffs() {
  if (held_ || shutDown_) return;
  ++depth_;
  queue_.RunPending();
  --depth_;
}

// ---- the window's side ------------------------------------------------------

bool StudentCommands::SessionRunning() const {
  return frame_.Context().clock.sessionRunning;
}

bool StudentCommands::DayLoaded() const {
  return frame_.Context().day->dayLoaded;
}

bool StudentCommands::Load(const DownloadResult& download) {
  return frame_.HandOffLoadDay(download);
}

void StudentCommands::Open() {
  frame_.HandOffOpenSession();
}

void StudentCommands::End() {
  frame_.HandOffEndSession();
}

SessionFigures StudentCommands::Figures() const {
  const TrainerContext& ctx = frame_.Context();
  return {ctx.trades.dealQty, ctx.account.realisedPnl};
}

DownloadChoices StudentCommands::Choices() const {
  const AppSettings& settings = frame_.Context().settings;
  return {settings.SAFE_DOWNLOAD == 1, settings.REAL_5B == 1};
}

void StudentCommands::DownloadStarted(const ChosenDay&) {
  delete download_;
  download_ = new CDlgDownZip(&frame_);
  // Modal for the student, yet without a loop of its own: the download's
  // reports come through this thread's event loop.
  download_->setWindowModality(Qt::ApplicationModal);
  download_->show();
  emit DownloadDialogOpened(download_);
}

void StudentCommands::DownloadEnded(const DownloadResult& result) {
  if (download_ == nullptr) return;
  if (result.archiveDownloaded) {
    download_->accept();
  } else if (download_->isVisible()) {
    // The stop's text stays until the student closes it; the thread waits.
    download_->exec();
  }
  delete download_;
}

void StudentCommands::SetStatus(const std::string& text) {
  if (download_ != nullptr) download_->SetStatus(text);
}

void StudentCommands::SetRange(uint64_t maximum) {
  if (download_ != nullptr) download_->SetRange(maximum);
}

void StudentCommands::SetPosition(uint64_t position) {
  if (download_ != nullptr) download_->SetPosition(position);
}

}  // namespace kestrel
