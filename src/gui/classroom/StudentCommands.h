#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>

#include "classroom/HandOffQueue.h"
#include "classroom/InterruptibleSleeper.h"
#include "classroom/StudentWindow.h"

namespace kestrel {

class CDlgDownZip;
class CMainFrame;
class Fetcher;
class Prompter;
class StudentMode;
struct AccountState;

// What a test may put in place of the polling thread's own parts.
struct StudentSeams {
  Fetcher* pollFetcher = nullptr;  // default: a CWebGrab of the thread's own
  uint32_t pollMs = 0;             // the wait between polls; 0: six seconds
};

// Student mode in the main window ("進入學員模式", rights "3"): entering and
// leaving, the frame's student flag that the enabling rules and order limits
// read, and the polling thread's requests to the window. The thread touches
// no widget: each of its requests (load, open, end, the figures, the download
// settings, the download dialog and its progress, a message box) waits in a
// HandOffQueue until this object runs it on the user-interface thread, and the
// thread waits meanwhile, as for a sent message. UI thread only.
class StudentCommands final : public QObject, private StudentSession, private DownloadView {
  Q_OBJECT

 public:
  StudentCommands(CMainFrame& frame, Prompter& prompter, Fetcher& commandFetcher,
                  StudentSeams seams = {});
  ~StudentCommands() override;

  // The command for `account`: enters, or leaves after the question. The
  // frame's student flag and status pane 0 follow.
  void Toggle(const AccountState& account);

  bool Active() const;
  // The polling state (0: not polling) and whether the thread still runs.
  int State() const;
  bool ThreadRunning() const;

  // A request of the thread is being handled: a message or the download
  // dialog is open, with the thread waiting on it. The window does not close
  // meanwhile.
  bool HandOffRunning() const { return depth_ > 0; }
  // While the window's close request runs, the thread's requests wait; when
  // the close is refused they run again.
  void HoldHandOffs(bool hold);
  // The window closes: the thread stops (its wait cut short, its transfer
  // aborted, its waiting request released unrun) and is joined. Final.
  void Shutdown();

 signals:
  // The download dialog of an assigned day has opened.
  void DownloadDialogOpened(CDlgDownZip* dialog);

 private:
  void PostRunHandOffs();
  void RunHandOffs();

  // StudentSession: the window's side, run on this thread.
  bool SessionRunning() const override;
  bool DayLoaded() const override;
  bool Load(const DownloadResult& download) override;
  void Open() override;
  void End() override;
  SessionFigures Figures() const override;
  DownloadChoices Choices() const override;
  void DownloadStarted(const ChosenDay& day) override;
  void DownloadEnded(const DownloadResult& result) override;
  // DownloadView: the open dialog's status and progress.
  void SetStatus(const std::string& text) override;
  void SetRange(uint64_t maximum) override;
  void SetPosition(uint64_t position) override;

  CMainFrame& frame_;
  Prompter& prompter_;
  Fetcher& commandFetcher_;
  uint32_t pollMs_;
  std::unique_ptr<Fetcher> ownPollFetcher_;
  Fetcher& pollFetcher_;
  HandOffQueue queue_;
  InterruptibleSleeper waits_;
  QueuedStudentWindow window_;
  QPointer<CDlgDownZip> download_;
  // Last: the polling thread it runs uses every member above.
  std::unique_ptr<StudentMode> mode_;
  int depth_ = 0;
  bool held_ = false;
  bool shutDown_ = false;
};

}  // namespace kestrel
