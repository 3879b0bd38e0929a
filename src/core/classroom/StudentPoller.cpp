/*
 * Runs the student side of a class as a polling state machine on one background thread. An atomic
 * word holds the state in its low byte and a session counter above it. The user-interface thread
 * opens sessions with NewSession. The thread moves the state only by compare-and-exchange from the
 * word it read, so a leave or restart made during a step wins. Each step polls for a date to load,
 * the open signal or the end signal, acknowledges it with the matching done request, then
 * advances.
 */
#include "classroom/StudentPoller.h"

#include "classroom/InterruptibleSleeper.h"
#include "classroom/StudentWindow.h"
#include "common/Prompter.h"
#include "common/TextCodec.h"
#include "online/DayDownload.h"
#include "online/Fetcher.h"
#include "online/ReplyText.h"
#include "online/ServiceUrl.h"

namespace kestrel {

namespace {

constexpr const char* kS1 = "net_StudentS1.asp";
constexpr const char* kS1Done = "net_StudentS1END.asp";
constexpr const char* kS2 = "net_StudentS2.asp";
constexpr const char* kS2Done = "net_StudentS2END.asp";
constexpr const char* kS3 = "net_StudentS3.asp";
constexpr const char* kS3Done = "net_StudentS3END.asp";
constexpr size_t kAssignedDateChars = 10;

}  // namespace

StudentPoller::StudentPoller(StudentConfig config, Fetcher& fetcher, InterruptibleSleeper& sleeper,
                             StudentWindow& window)
    : config_(std::move(config)), fetcher_(fetcher), sleeper_(sleeper), window_(window) {}

StudentPoller::~StudentPoller() {
  Stop();
}

void StudentPoller::NewSession(int state) {
  uint32_t word = word_.load();
  uint32_t next;
  do {
    // Bumps the session and sets the state: word 0x0301 with state 0 becomes 0x0400. The loop
    // retries when another thread changed the word in between.
    next = (((word >> 8) + 1) << 8) | static_cast<uint32_t>(state);
  } while (!word_.compare_exchange_weak(word, next));
}

bool StudentPoller::Advance(uint32_t from, int to) {
  // Changes nothing unless the word still equals from, so a step that raced with Leave or Start
  // cannot overwrite them; the session bits are kept.
  return word_.compare_exchange_strong(from, (from & ~kStateMask) | static_cast<uint32_t>(to));
}

void StudentPoller::SetStateForTest(int state) {
  NewSession(state);
}

void StudentPoller::Start() {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  // A new session changes the word, so a step still under way from the old session stops
  // advancing.
  NewSession(kStudentWaitingForDate);
  // A thread still finishing its last wait sees the new session and goes on.
  if (running_) return;
  // running_ false means Run has left its loop, so this join does not wait for a poll.
  if (thread_.joinable()) thread_.join();  // it has left its loop already
  running_ = true;
  thread_ = std::thread(&StudentPoller::Run, this);
}

void StudentPoller::Leave() {
  NewSession(kStudentOff);
}

void StudentPoller::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so a racing Start either finishes first or sees it and returns.
    stopping_ = true;
  }
  // Together these release the thread wherever it waits: the state check, the sleep, a transfer or
  // a window hand-off.
  NewSession(kStudentOff);
  sleeper_.Interrupt();
  fetcher_.Abort();
  window_.Abandon();
  std::thread finishing;
  {
    std::lock_guard lock(mutex_);
    finishing = std::move(thread_);
  }
  if (finishing.joinable()) finishing.join();
}

bool StudentPoller::ThreadRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void StudentPoller::Run() {
  for (;;) {
    Step();
    sleeper_.SleepMs(config_.pollMs);
    std::lock_guard lock(mutex_);
    // Checked under the mutex Start holds. If Start saw running_ true, this check sees its new
    // session; otherwise Start made a new thread.
    if (State() == kStudentOff || stopping_) {
      running_ = false;
      return;
    }
  }
}

void StudentPoller::Step() {
  const uint32_t word = word_.load();
  const int state = static_cast<int>(word & kStateMask);
  if (state == kStudentOff) return;
  // The session part changed since the last step, so a date refused in the previous session may be
  // tried again.
  if ((word >> 8) != seenSession_) {
    // Each session starts without a refused date.
    seenSession_ = word >> 8;
    lastRefused_.clear();
  }
  switch (state) {
    case kStudentWaitingForDate:
    case kStudentEnded: PollDate(word); break;
    case kStudentDownloaded: PollOpen(word); break;
    case kStudentRunning: PollClose(word); break;
    default: break;
  }
}

void StudentPoller::Error(uint32_t word, const char* text) {
  // A changed word means a leave, a restart or shutdown; the error is dropped and the other
  // thread's state stays.
  if (!StillIn(word)) return;  // left or closing: nothing to report
  window_.ShowMessage(text, kCaptionError);
  // Ends polling for this session. State 0 makes Run return after its wait, and this happens only
  // if the word is still unchanged.
  Advance(word, kStudentOff);
}

bool StudentPoller::Send(const char* path, std::string& reply, bool withFigures) {
  ServiceUrl url = AccountUrl(config_.bases.primary, path, config_.account);
  if (withFigures) url.Param("dealLot", reportLots_).Param("TotalLoss", reportResult_);
  std::string buffer;
  // Taken before the state check, so once a HoldRequests holder has sent the leave and set state
  // 0, a waiting poll gives up here instead of sending.
  std::lock_guard held(requestMutex_);
  if (State() == kStudentOff) return false;  // left while waiting to send
  if (!fetcher_.Fetch(url, buffer)) return false;
  reply = ReplyText(buffer);
  return true;
}

bool StudentPoller::DownloadAndLoad(const ChosenDay& day) {
  // The settings as the student has them now, read on the window's thread.
  const DownloadChoices choices = window_.Choices();
  const DownloadEnvironment env{fetcher_,
                                sleeper_,
                                config_.bases,
                                config_.account,
                                config_.cacheFolder,
                                config_.dataFolder,
                                choices.safeDownload,
                                choices.realBook};
  window_.DownloadStarted(day);
  const DownloadResult download = RunDayDownload(env, day, window_.DownloadStatus());
  window_.DownloadEnded(download);
  // The load is tried only when the archive came down; either failure counts as no data for this
  // date.
  return download.archiveDownloaded && window_.LoadDay(download);
}

void StudentPoller::PollDate(uint32_t word) {
  std::string reply;
  if (!Send(kS1, reply)) return Error(word, kStudentNetworkError);
  // A reply whose Utf8Length is not 10 counts as no date yet. A date refused earlier in this
  // session is skipped until a different reply arrives.
  if (Utf8Length(reply) != kAssignedDateChars || reply == lastRefused_) return;

  // Only a date of the expected shape becomes file names and a request.
  const std::optional<ChosenDay> day = ChooseDayFromText(reply);
  if (!day || !DownloadAndLoad(*day)) {
    if (!StillIn(word)) return;
    window_.ShowMessage(kStudentNoData, kCaptionError);
    // Remembered so the same failing date is not downloaded again at every poll until another is
    // assigned.
    lastRefused_ = reply;
    return;
  }
  if (!StillIn(word)) return;  // left while the day loaded
  std::string done;
  if (!Send(kS1Done, done)) return Error(word, kStudentNetworkError);
  // Cleared once the date is acknowledged, so a later round of this session may load the same date
  // again.
  lastRefused_.clear();
  if (!done.empty()) return Error(word, kStudentStateError);
  Advance(word, kStudentDownloaded);
}

void StudentPoller::PollOpen(uint32_t word) {
  std::string reply;
  if (!Send(kS2, reply)) return Error(word, kStudentNetworkError);
  // Any reply other than "3" means not yet; the next poll asks again.
  if (reply != "3") return;
  // Without an open session the signal is taken again at the next poll.
  if (!window_.OpenSession() || !StillIn(word)) return;
  std::string done;
  if (!Send(kS2Done, done)) return Error(word, kStudentNetworkError);
  if (!done.empty()) return Error(word, kStudentOpenStateError);
  Advance(word, kStudentRunning);
}

void StudentPoller::PollClose(uint32_t word) {
  // The figures belong to the window's thread: read them there.
  const SessionFigures figures = window_.Figures();
  // Kept in members because Send adds them as dealLot and TotalLoss, and only the close poll asks
  // for that.
  reportLots_ = figures.dealQty;
  reportResult_ = figures.realisedPnl;
  std::string reply;
  if (!Send(kS3, reply, true)) return Error(word, kStudentNetworkError);
  if (reply == "ERROR") return Error(word, kStudentStateError);
  if (reply != "4") return;
  // An end the student cancelled is asked again at the next "4".
  if (!window_.EndSession() || !StillIn(word)) return;
  std::string done;
  if (!Send(kS3Done, done)) return Error(word, kStudentNetworkError);
  if (!done.empty()) return Error(word, kStudentStateError);
  Advance(word, kStudentEnded);
}

}  // namespace kestrel
