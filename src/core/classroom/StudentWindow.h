#pragma once

#include <cstdint>
#include <string>

#include "online/DayDownload.h"

namespace kestrel {

class HandOffQueue;
class Prompter;

// The figures a student reports while the session runs.
struct SessionFigures {
  int32_t dealQty = 0;      // contracts traded
  int64_t realisedPnl = 0;  // realised result
};

// The download settings a day download uses (SAFE_DOWNLOAD, REAL_5B).
struct DownloadChoices {
  bool safeDownload = false;
  bool realBook = false;
};

// What the student polling thread asks of the main window. Every call is made
// on the polling thread and returns only once the window has handled it on its
// own thread; after Abandon every call returns false (or nothing) at once.
class StudentWindow {
 public:
  virtual ~StudentWindow() = default;
  // Load the downloaded day; true only when it has loaded.
  virtual bool LoadDay(const DownloadResult& download) = 0;
  // Open the replay session; true only when it runs.
  virtual bool OpenSession() = 0;
  // End the replay session; true only when it has ended.
  virtual bool EndSession() = 0;
  virtual SessionFigures Figures() = 0;
  // The download settings as they are now.
  virtual DownloadChoices Choices() = 0;
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
  // The download dialog of the assigned day: shown before the download; after
  // it, closed on success, or on a failure left open until the student closes
  // it (the call returns then).
  virtual void DownloadStarted(const ChosenDay& day) { (void)day; }
  virtual void DownloadEnded(const DownloadResult& result) { (void)result; }
  // The download's status texts and progress; called on the polling thread.
  virtual DownloadView& DownloadStatus() = 0;
  // The program is closing: release a waiting call and refuse later ones.
  virtual void Abandon() {}
};

// The main window's side of the hand-offs: its session state and commands, on
// its own thread.
class StudentSession {
 public:
  virtual ~StudentSession() = default;
  virtual bool SessionRunning() const = 0;
  virtual bool DayLoaded() const = 0;
  // The loader with the downloaded archive (LoadDownloadedDay).
  virtual bool Load(const DownloadResult& download) = 0;
  // The open-session command.
  virtual void Open() = 0;
  // The end-session command in student mode; the student's answer to closing
  // the open positions may cancel it.
  virtual void End() = 0;
  virtual SessionFigures Figures() const = 0;
  virtual DownloadChoices Choices() const = 0;
  // The download dialog (see StudentWindow).
  virtual void DownloadStarted(const ChosenDay& day) { (void)day; }
  virtual void DownloadEnded(const DownloadResult& result) { (void)result; }
};

// The rules every main window applies to the hand-offs: a load while a session
// runs is refused; an open needs a loaded day (an open of a running session is
// already done); an end counts only when the session has really ended.
bool HandleLoadRequest(StudentSession& session, const DownloadResult& download);
bool HandleOpenRequest(StudentSession& session);
bool HandleEndRequest(StudentSession& session);

// A StudentWindow that runs each call on the owner of `queue`, with the rules
// above, and shows messages through `prompter` there. The download's status
// and progress go to `downloadView` on the owner's thread too.
class QueuedStudentWindow final : public StudentWindow {
 public:
  QueuedStudentWindow(HandOffQueue& queue, StudentSession& session, Prompter& prompter,
                      DownloadView& downloadView)
      : queue_(queue), session_(session), prompter_(prompter), status_(queue, downloadView) {}

  bool LoadDay(const DownloadResult& download) override;
  bool OpenSession() override;
  bool EndSession() override;
  SessionFigures Figures() override;
  DownloadChoices Choices() override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  void DownloadStarted(const ChosenDay& day) override;
  void DownloadEnded(const DownloadResult& result) override;
  DownloadView& DownloadStatus() override { return status_; }
  void Abandon() override;

 private:
  // Passes every update to the owner's view through the queue.
  class QueuedView final : public DownloadView {
   public:
    QueuedView(HandOffQueue& queue, DownloadView& view) : queue_(queue), view_(view) {}
    void SetStatus(const std::string& text) override;
    void SetRange(uint64_t maximum) override;
    void SetPosition(uint64_t position) override;

   private:
    HandOffQueue& queue_;
    DownloadView& view_;
  };

  HandOffQueue& queue_;
  StudentSession& session_;
  Prompter& prompter_;
  QueuedView status_;
};

}  // namespace kestrel
