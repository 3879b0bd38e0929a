/*
 * Carries the poller's window requests to the owner thread. Each QueuedStudentWindow method wraps
 * its work in a closure and blocks in HandOffQueue::Call until the owner has run it. The Handle
 * functions hold the rules for loading, opening and ending a session on the StudentSession.
 */
#include "classroom/StudentWindow.h"

#include "classroom/HandOffQueue.h"
#include "common/Prompter.h"

namespace kestrel {

bool HandleLoadRequest(StudentSession& session, const DownloadResult& download) {
  // A day is not loaded while a session runs; the request reports failure instead.
  if (session.SessionRunning()) return false;
  return session.Load(download);
}

bool HandleOpenRequest(StudentSession& session) {
  // Already open counts as success, so a repeated open signal is acknowledged. Opening needs a
  // loaded day, and success is judged by the session's state afterwards.
  if (session.SessionRunning()) return true;
  if (!session.DayLoaded()) return false;
  session.Open();
  return session.SessionRunning();
}

bool HandleEndRequest(StudentSession& session) {
  // Not running counts as ended. If End leaves the session running, for example because the
  // student cancelled, the result is false.
  if (!session.SessionRunning()) return true;
  session.End();
  return !session.SessionRunning();
}

bool QueuedStudentWindow::LoadDay(const DownloadResult& download) {
  bool loaded = false;
  // An abandoned queue returns false and the closure never runs, so a closing program reports no
  // load.
  return queue_.Call([&] { loaded = HandleLoadRequest(session_, download); }) && loaded;
}

bool QueuedStudentWindow::OpenSession() {
  bool open = false;
  return queue_.Call([&] { open = HandleOpenRequest(session_); }) && open;
}

bool QueuedStudentWindow::EndSession() {
  bool ended = false;
  return queue_.Call([&] { ended = HandleEndRequest(session_); }) && ended;
}

SessionFigures QueuedStudentWindow::Figures() {
  SessionFigures figures;
  // If the queue was abandoned the closure never runs, and default-constructed figures are
  // returned.
  queue_.Call([&] { figures = session_.Figures(); });
  return figures;
}

DownloadChoices QueuedStudentWindow::Choices() {
  DownloadChoices choices;
  queue_.Call([&] { choices = session_.Choices(); });
  return choices;
}

void QueuedStudentWindow::DownloadStarted(const ChosenDay& day) {
  queue_.Call([&] { session_.DownloadStarted(day); });
}

void QueuedStudentWindow::DownloadEnded(const DownloadResult& result) {
  queue_.Call([&] { session_.DownloadEnded(result); });
}

void QueuedStudentWindow::QueuedView::SetStatus(const std::string& text) {
  queue_.Call([&] { view_.SetStatus(text); });
}

void QueuedStudentWindow::QueuedView::SetRange(uint64_t maximum) {
  queue_.Call([&] { view_.SetRange(maximum); });
}

void QueuedStudentWindow::QueuedView::SetPosition(uint64_t position) {
  queue_.Call([&] { view_.SetPosition(position); });
}

void QueuedStudentWindow::ShowMessage(const std::string& text, const std::string& caption) {
  queue_.Call([&] { prompter_.Message(text, caption); });
}

void QueuedStudentWindow::Abandon() {
  queue_.Abandon();
}

}  // namespace kestrel
